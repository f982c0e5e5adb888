#pragma once

#include "arith/conversions.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <variant>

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

/// A reading gives either a value or a failure.
using Reading = std::variant<double, ConversionFailure::Kind>;

/// What the reading call gives: its value, or the kind of its failure.
template <class Read> Reading ReadingOf(Read read) {
    try {
        return read();
    } catch (const ConversionFailure& failure) {
        return failure.kind();
    }
}

/// A reading for a failure message: the value in full, or the failure's kind.
inline std::string Describe(const Reading& reading) {
    if (const double* value = std::get_if<double>(&reading)) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", *value);
        return text;
    }
    return std::get<ConversionFailure::Kind>(reading) == kMismatch ? "type mismatch" : "overflow";
}

/// The UTF-8 bytes of a code point, surrogates included, written here rather than taken from
/// the code under test.
inline std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace rental::testing
