#pragma once

// The decimal digits of every script as they stand in UTF-8 texts: a character decoded, and
// its digit value looked up in the generated table (digit_table.h) in two steps, no search.
// Called for every digit of a number typed beyond ASCII, so it lives here inline.

#include "arith/digit_table.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace today {

namespace digit_table = rental::detail::digit_table;

/// A decimal digit of some script as it stands in a UTF-8 text.
struct Digit {
    char32_t zero;      ///< the zero of its set of ten: its digits are zero to zero + 9
    unsigned value;     ///< 0 to 9
    std::size_t length; ///< bytes of its UTF-8 encoding
};

/// A code point and the length of its UTF-8 encoding; length 0 where the bytes are none.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
};

inline bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

/// A byte that starts or continues a character beyond ASCII.
inline bool IsBeyondAscii(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

/// The code point whose well-formed UTF-8 encoding starts at text[at] (at < text.size()): no
/// overlong form, no surrogate, nothing beyond U+10FFFF, as Unicode's table of well-formed
/// byte sequences allows.
[[gnu::always_inline]] inline CodePoint DecodeAt(std::string_view text, std::size_t at) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data()) + at;
    const std::size_t left = text.size() - at;
    const unsigned lead = bytes[0];
    auto continues = [&](std::size_t index, unsigned low = 0x80, unsigned high = 0xBF) {
        return index < left && bytes[index] >= low && bytes[index] <= high;
    };
    auto bits = [&](std::size_t index) { return char32_t{bytes[index]} & 0x3F; };
    if (lead < 0x80) {
        return {lead, 1};
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (!continues(1)) {
            return {};
        }
        return {(char32_t{lead} & 0x1F) << 6 | bits(1), 2};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The second byte's range is narrower after E0 (no overlong form) and ED (no surrogate).
        if (!continues(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) ||
            !continues(2)) {
            return {};
        }
        return {(char32_t{lead} & 0x0F) << 12 | bits(1) << 6 | bits(2), 3};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After F0 no overlong form, after F4 nothing beyond U+10FFFF.
        if (!continues(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) ||
            !continues(2) || !continues(3)) {
            return {};
        }
        return {(char32_t{lead} & 0x07) << 18 | bits(1) << 12 | bits(2) << 6 | bits(3), 4};
    }
    return {};
}

/// The digit value of a code point (0 to 9), or digit_table::kNoDigit.
inline unsigned DigitValueOf(char32_t codePoint) {
    using namespace digit_table;
    if (codePoint >= kEnd) {
        return kNoDigit;
    }
    const unsigned row = kBlockRows[codePoint / kBlockSize];
    return row == 0 ? kNoDigit : kRows[row - 1][codePoint % kBlockSize];
}

/// The digit at text[at] (at < text.size()) of the set of ten with this zero, given with that
/// zero; of any set while zero is 0. Persian and Arabic-Indic digits have the same values and
/// mostly the same shapes, and keyboards mix them: they are one set of ten here.
[[gnu::always_inline]] inline std::optional<Digit> ScriptDigitAt(std::string_view text,
                                                                 std::size_t at, char32_t zero) {
    const CodePoint decoded = DecodeAt(text, at);
    if (decoded.length == 0) {
        return std::nullopt;
    }
    if (zero == 0) {
        const unsigned value = DigitValueOf(decoded.value);
        if (value == digit_table::kNoDigit) {
            return std::nullopt;
        }
        return Digit{decoded.value - value, value, decoded.length};
    }
    if (decoded.value - zero >= 10) {
        const char32_t twin = zero == U'\u0660' ? U'\u06F0' : zero == U'\u06F0' ? U'\u0660' : 0;
        if (twin == 0 || decoded.value - twin >= 10) {
            return std::nullopt;
        }
        return Digit{zero, static_cast<unsigned>(decoded.value - twin), decoded.length};
    }
    return Digit{zero, static_cast<unsigned>(decoded.value - zero), decoded.length};
}

} // namespace today
