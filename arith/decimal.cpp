#include "arith/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <span>
#include <string_view>
#include <system_error>

namespace rental::detail {
namespace {

// Enough significant digits to round any decimal to the nearest double: halfway points
// between doubles have at most 767 of them; later digits only matter as "some are nonzero".
constexpr int kKeptDigits = 800;
// Exponents are saturated here, far beyond both ranges, so that no sum can overflow.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;

// The powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A byte that starts or continues a character beyond ASCII.
bool IsBeyondAscii(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// The sets of ten decimal digits of every script (Unicode's general category Nd), each given
// by its zero. Only scripts/digit-zeros.py writes between the markers.
// BEGIN digit zeros: written by scripts/digit-zeros.py
// Unicode 15.1.0, from the unicodedata of Python 3.13.
constexpr char kDigitZerosUnicodeVersion[] = "15.1.0";
constexpr char32_t kDigitZeros[] = {
    0x00030, // DIGIT ZERO
    0x00660, // ARABIC-INDIC DIGIT ZERO
    0x006F0, // EXTENDED ARABIC-INDIC DIGIT ZERO
    0x007C0, // NKO DIGIT ZERO
    0x00966, // DEVANAGARI DIGIT ZERO
    0x009E6, // BENGALI DIGIT ZERO
    0x00A66, // GURMUKHI DIGIT ZERO
    0x00AE6, // GUJARATI DIGIT ZERO
    0x00B66, // ORIYA DIGIT ZERO
    0x00BE6, // TAMIL DIGIT ZERO
    0x00C66, // TELUGU DIGIT ZERO
    0x00CE6, // KANNADA DIGIT ZERO
    0x00D66, // MALAYALAM DIGIT ZERO
    0x00DE6, // SINHALA LITH DIGIT ZERO
    0x00E50, // THAI DIGIT ZERO
    0x00ED0, // LAO DIGIT ZERO
    0x00F20, // TIBETAN DIGIT ZERO
    0x01040, // MYANMAR DIGIT ZERO
    0x01090, // MYANMAR SHAN DIGIT ZERO
    0x017E0, // KHMER DIGIT ZERO
    0x01810, // MONGOLIAN DIGIT ZERO
    0x01946, // LIMBU DIGIT ZERO
    0x019D0, // NEW TAI LUE DIGIT ZERO
    0x01A80, // TAI THAM HORA DIGIT ZERO
    0x01A90, // TAI THAM THAM DIGIT ZERO
    0x01B50, // BALINESE DIGIT ZERO
    0x01BB0, // SUNDANESE DIGIT ZERO
    0x01C40, // LEPCHA DIGIT ZERO
    0x01C50, // OL CHIKI DIGIT ZERO
    0x0A620, // VAI DIGIT ZERO
    0x0A8D0, // SAURASHTRA DIGIT ZERO
    0x0A900, // KAYAH LI DIGIT ZERO
    0x0A9D0, // JAVANESE DIGIT ZERO
    0x0A9F0, // MYANMAR TAI LAING DIGIT ZERO
    0x0AA50, // CHAM DIGIT ZERO
    0x0ABF0, // MEETEI MAYEK DIGIT ZERO
    0x0FF10, // FULLWIDTH DIGIT ZERO
    0x104A0, // OSMANYA DIGIT ZERO
    0x10D30, // HANIFI ROHINGYA DIGIT ZERO
    0x11066, // BRAHMI DIGIT ZERO
    0x110F0, // SORA SOMPENG DIGIT ZERO
    0x11136, // CHAKMA DIGIT ZERO
    0x111D0, // SHARADA DIGIT ZERO
    0x112F0, // KHUDAWADI DIGIT ZERO
    0x11450, // NEWA DIGIT ZERO
    0x114D0, // TIRHUTA DIGIT ZERO
    0x11650, // MODI DIGIT ZERO
    0x116C0, // TAKRI DIGIT ZERO
    0x11730, // AHOM DIGIT ZERO
    0x118E0, // WARANG CITI DIGIT ZERO
    0x11950, // DIVES AKURU DIGIT ZERO
    0x11C50, // BHAIKSUKI DIGIT ZERO
    0x11D50, // MASARAM GONDI DIGIT ZERO
    0x11DA0, // GUNJALA GONDI DIGIT ZERO
    0x11F50, // KAWI DIGIT ZERO
    0x16A60, // MRO DIGIT ZERO
    0x16AC0, // TANGSA DIGIT ZERO
    0x16B50, // PAHAWH HMONG DIGIT ZERO
    0x1D7CE, // MATHEMATICAL BOLD DIGIT ZERO
    0x1D7D8, // MATHEMATICAL DOUBLE-STRUCK DIGIT ZERO
    0x1D7E2, // MATHEMATICAL SANS-SERIF DIGIT ZERO
    0x1D7EC, // MATHEMATICAL SANS-SERIF BOLD DIGIT ZERO
    0x1D7F6, // MATHEMATICAL MONOSPACE DIGIT ZERO
    0x1E140, // NYIAKENG PUACHUE HMONG DIGIT ZERO
    0x1E2F0, // WANCHO DIGIT ZERO
    0x1E4F0, // NAG MUNDARI DIGIT ZERO
    0x1E950, // ADLAM DIGIT ZERO
    0x1FBF0, // SEGMENTED DIGIT ZERO
};
// END digit zeros

// A code point and the length of its UTF-8 encoding; length 0 where the bytes are none.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
};

// The code point whose well-formed UTF-8 encoding starts at text[at] (at < text.size()): no
// overlong form, no surrogate, nothing beyond U+10FFFF, as Unicode's table of well-formed
// byte sequences allows.
CodePoint DecodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    unsigned low = 0x80; // the second byte's range, narrower after some leads
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    if (text.size() - at < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (byte < low || byte > high) {
            return {};
        }
        value = (value << 6) | (byte & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {value, length};
}

// The zero of the set of ten holding the code point; 0 when it is no decimal digit.
char32_t ZeroOf(char32_t codePoint) {
    const auto after = std::upper_bound(std::begin(kDigitZeros), std::end(kDigitZeros), codePoint);
    if (after == std::begin(kDigitZeros)) {
        return 0;
    }
    const char32_t zero = *(after - 1);
    return codePoint - zero < 10 ? zero : 0;
}

// The digit at text[at] (at < text.size()) of the script with this zero; of any script while
// zero is 0.
std::optional<Digit> ScriptDigitAt(std::string_view text, std::size_t at, char32_t zero) {
    const CodePoint decoded = DecodeAt(text, at);
    if (decoded.length == 0) {
        return std::nullopt;
    }
    if (zero == 0) {
        zero = ZeroOf(decoded.value);
        if (zero == 0) {
            return std::nullopt;
        }
    } else if (decoded.value - zero >= 10) {
        return std::nullopt;
    }
    return Digit{zero, static_cast<unsigned>(decoded.value - zero), decoded.length};
}

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return !prefix.empty() && at < text.size() && text[at] == prefix[0] &&
           text.size() - at >= prefix.size() &&
           std::memcmp(text.data() + at, prefix.data(), prefix.size()) == 0;
}

// The significant digits of a number: value = 0.d1 d2 d3 ... x 10^point.
struct Significand {
    char digits[kKeptDigits];
    int count = 0;
    bool nonzeroBeyond = false; ///< digits after the kept ones are not all zero
    std::int64_t point = 0;

    void add(char digit) {
        if (count < kKeptDigits) {
            digits[count++] = digit;
        } else if (digit != '0') {
            nonzeroBeyond = true;
        }
    }
};

// The significant digits, leading zeros and separators dropped.
Significand Normalize(const DecimalText& number) {
    Significand significand;
    significand.point = number.point;
    auto take = [&](char digit) {
        if (digit != '0' || significand.count != 0) {
            significand.add(digit);
        }
    };
    for (std::string_view part : {number.integerDigits, number.fractionDigits}) {
        if (number.zero == U'0') {
            for (char c : part) {
                if (IsDigit(c)) {
                    take(c);
                }
            }
            continue;
        }
        for (std::size_t at = 0; at < part.size();) {
            if (const auto digit = ScriptDigitAt(part, at, number.zero)) {
                take(static_cast<char>('0' + digit->value));
                at += digit->length;
            } else {
                ++at;
            }
        }
    }
    return significand;
}

// The signed count for a rounded magnitude, or nothing beyond the Money range.
std::optional<std::int64_t> SignedCount(bool negative, std::uint64_t magnitude) {
    constexpr auto kMaxCount = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > kMaxCount + 1) {
            return std::nullopt;
        }
        return magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
    }
    if (magnitude > kMaxCount) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

// 10^0 to 10^19, all that a 64-bit count holds.
constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k) {
        powers[k] = powers[k - 1] * 10;
    }
    return powers;
}();

// Ten-thousandths of a number whose digits all stand in number.leading.
std::optional<std::int64_t> ShortToTenThousandths(const DecimalText& number) {
    // The amount in ten-thousandths is leading x 10^shift.
    const std::int64_t shift = number.point - number.significantDigits + 4;
    std::uint64_t magnitude = 0;
    if (shift >= 0) {
        if (shift > 19 || __builtin_mul_overflow(number.leading, kPowersOfTen[shift], &magnitude)) {
            return std::nullopt;
        }
    } else if (shift >= -19) {
        const std::uint64_t divisor = kPowersOfTen[-shift];
        magnitude = number.leading / divisor;
        const std::uint64_t remainder = number.leading - magnitude * divisor;
        const std::uint64_t toNext = divisor - remainder;
        if (remainder > toNext || (remainder == toNext && magnitude % 2 == 1)) {
            ++magnitude;
        }
    } // else below a tenth of a ten-thousandth: 0
    return SignedCount(number.negative, magnitude);
}

// Ten-thousandths of a number of more than 19 significant digits. Out of line, so that the
// short numbers do not pay for its registers.
[[gnu::noinline]] std::optional<std::int64_t> LongToTenThousandths(const DecimalText& number) {
    // The amount in ten-thousandths has `places` integer digits, the first nonzero.
    const std::int64_t places = number.point + 4;
    if (places > 19) {
        return std::nullopt; // at least 10^19, beyond any 64-bit count
    }
    const Significand significand = Normalize(number);
    auto digitAt = [&](std::int64_t index) {
        return index < significand.count ? significand.digits[index] - '0' : 0;
    };
    std::uint64_t magnitude = 0;
    for (std::int64_t index = 0; index < places; ++index) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(digitAt(index));
    }
    if (places >= 0) {
        const int roundingDigit = digitAt(places);
        bool beyondHalf = significand.nonzeroBeyond;
        for (std::int64_t index = places + 1; index < significand.count && !beyondHalf; ++index) {
            beyondHalf = significand.digits[index] != '0';
        }
        if (roundingDigit > 5 || (roundingDigit == 5 && (beyondHalf || magnitude % 2 == 1))) {
            ++magnitude;
        }
    }
    return SignedCount(number.negative, magnitude);
}

// Which digits a pass of the scanner reads.
enum class Digits {
    Ascii,     ///< ASCII digits only: a text whose first digit is another script's needs AnyScript
    AnyScript, ///< the digits of any one script
};

template <Blanks blanks>
std::optional<DecimalText> ScanAnyScript(std::string_view text, const NumberDialect& dialect);

// The scanner, compiled once per placement of blanks and per kind of digits so that no
// character pays for the choice: ASCII numbers never meet the other scripts' digits.
template <Blanks blanks, Digits digits>
[[gnu::always_inline]] inline std::optional<DecimalText> Scan(std::string_view text,
                                                              const NumberDialect& dialect) {
    const std::size_t end = text.size();
    std::size_t at = 0;
    // Digits and signs lie above ' ', so most characters take one comparison.
    auto isBlank = [](char c) {
        return c <= ' ' && (c == ' ' || c == '\t' || (blanks == Blanks::Anywhere && c == '\n'));
    };
    auto skipBlanks = [&] {
        while (at < end && isBlank(text[at])) {
            ++at;
        }
    };
    // The character at text[at] ('\0' at the end); where blanks may stand anywhere, the next
    // one that is not a blank.
    auto next = [&]() {
        if constexpr (blanks == Blanks::Anywhere) {
            skipBlanks();
        }
        return at < end ? text[at] : '\0';
    };

    skipBlanks();
    DecimalText number;
    if constexpr (digits == Digits::AnyScript) {
        number.zero = 0; // the first digit sets the script
    }
    if (next() == '+' || next() == '-') {
        number.negative = text[at] == '-';
        ++at;
    }
    bool sawDigit = false;
    // All digits of a number are of its first digit's script: an ASCII digit belongs to it
    // unless that is another.
    auto takesAsciiDigits = [&] {
        if constexpr (digits == Digits::AnyScript) {
            if (number.zero > U'0') {
                return false;
            }
            number.zero = U'0';
        }
        return true;
    };
    // Takes the digit of another script at text[at], c its first byte, where it is of the
    // number's script (or is the number's first digit).
    auto takeOtherDigit = [&](char c, auto add) {
        if constexpr (digits == Digits::AnyScript) {
            if (IsBeyondAscii(c)) {
                if (const auto digit = ScriptDigitAt(text, at, number.zero)) {
                    number.zero = digit->zero;
                    add(digit->value);
                    at += digit->length;
                    return true;
                }
            }
        }
        (void)c, (void)add;
        return false;
    };
    auto addIntegerDigit = [&](unsigned value) { number.addIntegerDigit(value); };
    auto addFractionDigit = [&](unsigned value) { number.addFractionDigit(value); };
    const std::size_t integerStart = at;
    const std::string_view group = dialect.groupSeparator;
    // A group separator stands only between two digits of the number's script.
    auto digitAfterGroup = [&] {
        const std::size_t after = at + group.size();
        if (after >= end) {
            return false;
        }
        if constexpr (digits == Digits::AnyScript) {
            if (number.zero != U'0') {
                return ScriptDigitAt(text, after, number.zero).has_value();
            }
        }
        return IsDigit(text[after]);
    };
    // Runs of digits are taken in a tight loop; blanks and separators only end a run.
    auto atDigit = [&] { return at < end && IsDigit(text[at]); };
    while (true) {
        const char c = next();
        if (IsDigit(c) && takesAsciiDigits()) {
            sawDigit = true;
            do {
                number.addIntegerDigit(static_cast<unsigned>(text[at++] - '0'));
            } while (atDigit());
        } else if (takeOtherDigit(c, addIntegerDigit)) {
            sawDigit = true;
        } else if (sawDigit && StartsWith(text, at, group) && digitAfterGroup()) {
            at += group.size();
        } else {
            break;
        }
    }
    number.integerDigits = text.substr(integerStart, at - integerStart);
    if (StartsWith(text, at, dialect.decimalSeparator)) {
        at += dialect.decimalSeparator.size();
        const std::size_t fractionStart = at;
        while (true) {
            const char c = next();
            if (IsDigit(c) && takesAsciiDigits()) {
                sawDigit = true;
                do {
                    number.addFractionDigit(static_cast<unsigned>(text[at++] - '0'));
                } while (atDigit());
            } else if (takeOtherDigit(c, addFractionDigit)) {
                sawDigit = true;
            } else {
                break;
            }
        }
        number.fractionDigits = text.substr(fractionStart, at - fractionStart);
    }
    if (!sawDigit) {
        if constexpr (digits == Digits::Ascii) {
            if (at < end && IsBeyondAscii(text[at])) {
                return ScanAnyScript<blanks>(text, dialect); // a digit of another script?
            }
        }
        return std::nullopt;
    }
    const std::size_t mantissaEnd = at;
    if (next() == 'e' || next() == 'E') {
        ++at;
        bool negativeExponent = false;
        if (next() == '+' || next() == '-') {
            negativeExponent = text[at] == '-';
            ++at;
        }
        // The exponent's digits are of the number's script too.
        bool sawExponentDigit = false;
        auto addExponentDigit = [&](unsigned value) {
            number.exponent = std::min(number.exponent * 10 + value, kExponentLimit);
            sawExponentDigit = true;
        };
        while (true) {
            const char c = next();
            if (IsDigit(c) && takesAsciiDigits()) {
                addExponentDigit(static_cast<unsigned>(c - '0'));
                ++at;
            } else if (!takeOtherDigit(c, addExponentDigit)) {
                break;
            }
        }
        if (!sawExponentDigit) {
            at = mantissaEnd; // an "E" without digits is not part of the number
        } else if (negativeExponent) {
            number.exponent = -number.exponent;
        }
    }
    if (dialect.extent == Extent::WholeText) {
        skipBlanks();
        if (at != end) {
            return std::nullopt;
        }
    }
    number.point += number.exponent;
    return number;
}

// The pass for texts whose first digit may be beyond ASCII, out of the ASCII pass's way.
template <Blanks blanks>
[[gnu::noinline]] std::optional<DecimalText> ScanAnyScript(std::string_view text,
                                                           const NumberDialect& dialect) {
    return Scan<blanks, Digits::AnyScript>(text, dialect);
}

} // namespace

std::optional<Digit> DigitAt(std::string_view text, std::size_t at) {
    return at < text.size() ? ScriptDigitAt(text, at, 0) : std::nullopt;
}

std::span<const char32_t> DigitZeros() {
    return kDigitZeros;
}

std::string_view DigitZerosUnicodeVersion() {
    return kDigitZerosUnicodeVersion;
}

std::optional<DecimalText> ScanNumber(std::string_view text, const NumberDialect& dialect) {
    return dialect.blanks == Blanks::Anywhere ? Scan<Blanks::Anywhere, Digits::Ascii>(text, dialect)
                                              : Scan<Blanks::AtEnds, Digits::Ascii>(text, dialect);
}

std::optional<double> ToDouble(const DecimalText& number) {
    if (number.significantDigits == 0) {
        return 0.0; // no sign on zero
    }
    // Up to 15 digits times an exact power of ten: one correctly rounded operation.
    const std::int64_t scale = number.point - number.significantDigits;
    if (number.significantDigits <= 15 && scale >= -22 && scale <= 22) {
        const auto digits = static_cast<double>(number.leading);
        const double value =
            scale < 0 ? digits / kExactPowers[-scale] : digits * kExactPowers[scale];
        return number.negative ? -value : value;
    }

    // The largest double is below 10^309 and anything below 10^-330 rounds to 0.
    if (number.point > 310) {
        return std::nullopt;
    }
    if (number.point < -330) {
        return 0.0;
    }
    const Significand significand = Normalize(number);

    // digits [nonzero marker] e exponent: the marker keeps a truncated tail from looking
    // like an exact halfway point.
    char text[kKeptDigits + 32];
    char* out = std::copy_n(significand.digits, significand.count, text);
    std::int64_t exponent = significand.point - significand.count;
    if (significand.nonzeroBeyond) {
        *out++ = '1';
        --exponent;
    }
    *out++ = 'e';
    out = std::to_chars(out, text + sizeof text, exponent).ptr;

    double value = 0;
    const auto [end, error] = std::from_chars(text, out, value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        if (significand.point > 0) {
            return std::nullopt;
        }
        value = 0;
    }
    return number.negative && value != 0 ? -value : value;
}

std::optional<std::int64_t> ToTenThousandths(const DecimalText& number) {
    if (number.significantDigits == 0) {
        return 0;
    }
    if (number.significantDigits <= 19) {
        return ShortToTenThousandths(number);
    }
    return LongToTenThousandths(number);
}

} // namespace rental::detail
