#pragma once

// The readers as they were before the one scanner, kept beside it so that the fuzzer can tell
// where the two disagree. Copied from arith/ with their namespace renamed; nothing else changed
// but the stop of the scan, recorded for the fuzzer.

#include "arith/conversions.h"

#include <optional>
#include <string_view>

namespace today {

double NumberFromTextStrict(std::string_view text, const rental::NumberFormat& format);
double NumberFromTextLenient(std::string_view text);
double NumberFromTextLenientWhole(std::string_view text, const rental::NumberFormat& format);
rental::Money MoneyFromText(std::string_view text, const rental::NumberFormat& format);

/// Where the lenient reader's number ends, blanks after it skipped; nothing where it reads none.
std::optional<std::size_t> LenientEnd(std::string_view text);

} // namespace today
