#include "arith/digits.h"

namespace rental::detail {

std::optional<Digit> DigitAt(std::string_view text, std::size_t at) {
    return at < text.size() ? ScriptDigitAt(text, at, 0) : std::nullopt;
}

std::span<const char32_t> DigitZeros() {
    return {digit_table::kZeros, digit_table::kZeroCount};
}

std::string_view DigitZerosUnicodeVersion() {
    return digit_table::kUnicodeVersion;
}

} // namespace rental::detail
