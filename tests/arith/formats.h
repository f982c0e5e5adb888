#pragma once

#include "arith/conversions.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace rental::testing {

inline const NumberFormat kDotComma{".", ","};
inline const NumberFormat kCommaDot{",", "."};
// French: comma decimals, digits grouped with a narrow no-break space (U+202F).
inline const NumberFormat kCommaNarrowSpace{",", "\u202F"};

/// The kind of ConversionFailure the call raises, or nothing when it raises none.
inline std::optional<ConversionFailure::Kind> FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ConversionFailure& failure) {
        return failure.kind();
    }
    return std::nullopt;
}

inline constexpr auto kMismatch = ConversionFailure::Kind::TypeMismatch;
inline constexpr auto kOverflow = ConversionFailure::Kind::Overflow;

} // namespace rental::testing
