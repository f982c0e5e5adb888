#include "arith/number_scanner.h"

#include "arith/digit_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

namespace rental::detail {
namespace {

// Exponents are saturated here, far beyond both ranges, so that no sum can overflow.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;

constexpr char32_t kFullWidthZero = U'\uFF10';
// U+2212 MINUS SIGN.
constexpr std::string_view kMinusSign = "\u2212";

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// A byte that starts or continues a character beyond ASCII.
bool IsBeyondAscii(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// A code point and the length of its UTF-8 encoding; length 0 where the bytes are none.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
};

// The code point whose well-formed UTF-8 encoding starts at p (before end): no overlong form,
// no surrogate, nothing beyond U+10FFFF, as Unicode's table of well-formed byte sequences allows.
CodePoint DecodeAt(const char* p, const char* end) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(p);
    const auto left = static_cast<std::size_t>(end - p);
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

// The digit value of a code point (0 to 9) in the generated table, or digit_table::kNoDigit.
unsigned DigitValueOf(char32_t codePoint) {
    using namespace digit_table;
    if (codePoint >= kEnd) {
        return kNoDigit;
    }
    const unsigned row = kBlockRows[codePoint / kBlockSize];
    return row == 0 ? kNoDigit : kRows[row - 1][codePoint % kBlockSize];
}

// A decimal digit of some script as it stands in a UTF-8 text.
struct Digit {
    char32_t zero; // of its set of ten: its digits are zero to zero + 9
    unsigned value;
    std::size_t length; // bytes of its UTF-8 encoding
};

// The digit at p (up to end) of the set of ten with this zero, or of any set while zero is 0.
// Persian and Arabic-Indic digits have the same values and mostly the same shapes, and
// keyboards mix them: they are one set of ten here.
std::optional<Digit> DigitAt(const char* p, const char* end, char32_t zero) {
    if (p == end) {
        return std::nullopt;
    }
    const CodePoint decoded = DecodeAt(p, end);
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
    char32_t offset = decoded.value - zero;
    if (offset >= 10) {
        const char32_t twin = zero == U'\u0660' ? U'\u06F0' : zero == U'\u06F0' ? U'\u0660' : 0;
        offset = decoded.value - twin;
        if (twin == 0 || offset >= 10) {
            return std::nullopt;
        }
    }
    return Digit{zero, static_cast<unsigned>(offset), decoded.length};
}

// Eight ASCII digits at once, as one little-endian 64-bit word: the first digit is the lowest
// byte.
constexpr bool kEightAtOnce = std::endian::native == std::endian::little;
constexpr std::uint64_t kEightZeros = 0x3030303030303030;

std::uint64_t LoadEight(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether all eight bytes are ASCII digits: each byte's high half is 3, and stays 3 when 6 is
// added (so its low half is at most 9).
bool AreEightDigits(std::uint64_t word) {
    constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0;
    return ((word & high) | (((word + 0x0606060606060606) & high) >> 4)) == 0x3333333333333333;
}

// The value of eight ASCII digits, the first the most significant: pairs, then fours, then the
// eight, each step one multiplication.
std::uint32_t ValueOfEight(std::uint64_t word) {
    word -= kEightZeros;
    word = word * 10 + (word >> 8);
    word = (((word & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((word >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
           32;
    return static_cast<std::uint32_t>(word);
}

// How many of the eight digits come before the first that is not zero (8 when all are).
int LeadingZerosOfEight(std::uint64_t word) {
    const std::uint64_t values = word - kEightZeros;
    return values == 0 ? 8 : std::countr_zero(values) / 8;
}

// The full-width form of a one-character ASCII text ("．" for "."), or empty: a keyboard in
// full-width mode types it beside full-width digits.
struct FullWidthForm {
    char bytes[3] = {};
    std::size_t size = 0;

    explicit FullWidthForm(std::string_view ascii) {
        if (ascii.size() != 1 || ascii[0] < '!' || ascii[0] > '~') {
            return;
        }
        const char32_t c = U'\uFF01' + static_cast<char32_t>(ascii[0] - '!');
        bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        size = 3;
    }
    std::string_view view() const { return {bytes, size}; }
};

// The parts of a number that hold digits.
enum class Part { Integer, Fraction, Exponent };

// One scan of a text for the number at its start.
class Scanner {
public:
    Scanner(std::string_view text, const NumberDialect& dialect, ScannedNumber& number)
        : begin_(text.data())
        , end_(text.data() + text.size())
        , p_(begin_)
        , dialect_(dialect)
        , number_(number) {}

    bool Scan() {
        SkipBlanks();
        TakeSign(number_.negative);
        bool sawDigit = false;
        const char* const integerStart = p_;
        while (true) {
            Next();
            if (DigitRun<Part::Integer>()) {
                sawDigit = true;
            } else if (!sawDigit || !TakeGroupSeparator()) {
                break;
            }
        }
        number_.integerPart = From(integerStart);
        if (TakeDecimalSeparator()) {
            const char* const fractionStart = p_;
            while (Next(), DigitRun<Part::Fraction>()) {
                sawDigit = true;
            }
            number_.fractionPart = From(fractionStart);
        }
        // A full-width sign or separator stands only beside full-width digits.
        if (!sawDigit || (fullWidthForms_ && zero_ != kFullWidthZero)) {
            return false;
        }
        TakeExponent();
        if (grouped_ && !GroupedAsTheDialectGroups()) {
            return false;
        }
        SkipBlanks();
        number_.end = static_cast<std::size_t>(p_ - begin_);
        number_.point += exponent_;
        return true;
    }

private:
    // Digits and signs lie above ' ', so most characters take one comparison.
    bool IsBlank(char c) const {
        return c <= ' ' &&
               (c == ' ' || c == '\t' || (c == '\n' && dialect_.blanks == Blanks::Anywhere));
    }
    void SkipBlanks() {
        while (p_ != end_ && IsBlank(*p_)) {
            ++p_;
        }
    }
    // Where blanks may stand anywhere, steps over them to the next character.
    void Next() {
        if (dialect_.blanks == Blanks::Anywhere) {
            SkipBlanks();
        }
    }
    std::string_view From(const char* start) const {
        return {start, static_cast<std::size_t>(p_ - start)};
    }
    bool StartsWith(const char* p, std::string_view form) const {
        return !form.empty() && p != end_ && *p == form[0] &&
               static_cast<std::size_t>(end_ - p) >= form.size() &&
               std::memcmp(p, form.data(), form.size()) == 0;
    }
    bool Take(std::string_view form) {
        if (StartsWith(p_, form)) {
            p_ += form.size();
            return true;
        }
        return false;
    }
    // A full-width form stands only beside full-width digits, or before the first digit.
    bool TakeFullWidth(std::string_view ascii) {
        if (p_ != end_ && IsBeyondAscii(*p_) && (zero_ == 0 || zero_ == kFullWidthZero) &&
            Take(FullWidthForm(ascii).view())) {
            fullWidthForms_ = true;
            return true;
        }
        return false;
    }

    // An optional sign: "+" or "-", U+2212, or the full-width forms.
    void TakeSign(bool& negative) {
        Next();
        if (p_ != end_ && (*p_ == '+' || *p_ == '-')) {
            negative = *p_++ == '-';
        } else if (Take(kMinusSign) || TakeFullWidth("-")) {
            negative = true;
        } else {
            TakeFullWidth("+");
        }
    }

    // One digit of a part, 0 to 9 whatever its script. Zeros before the first significant
    // digit only move the point; digits beyond the kept ones count but are not kept.
    template <Part part> void Add(unsigned value) {
        if constexpr (part == Part::Exponent) {
            exponent_ = std::min(exponent_ * 10 + value, kExponentLimit);
        } else if (value == 0 && number_.significantDigits == 0) {
            if constexpr (part == Part::Fraction) {
                --number_.point;
            }
        } else {
            const std::int64_t index = number_.significantDigits++;
            if (index < kLeadingDigits) {
                number_.leading = number_.leading * 10 + value;
            } else if (index < kKeptDigits) {
                number_.later[index - kLeadingDigits] = static_cast<char>('0' + value);
            } else {
                number_.nonzeroBeyond |= value != 0;
            }
            if constexpr (part == Part::Integer) {
                ++number_.point;
            }
        }
    }

    // Eight ASCII digits of the integer part or the fraction at once.
    template <Part part> void AddEight(std::uint64_t word) {
        std::int64_t& count = number_.significantDigits;
        const std::int64_t before = count;
        if (count == 0) {
            // The value of the zeros before the first significant digit is nothing.
            const int zeros = LeadingZerosOfEight(word);
            if constexpr (part == Part::Fraction) {
                number_.point -= zeros;
            }
            number_.leading = ValueOfEight(word);
            count = 8 - zeros;
        } else if (count + 8 <= kLeadingDigits) {
            number_.leading = number_.leading * 100000000 + ValueOfEight(word);
            count += 8;
        } else if (count >= kLeadingDigits && count + 8 <= kKeptDigits) {
            std::memcpy(number_.later + (count - kLeadingDigits), &word, sizeof word);
            count += 8;
        } else if (count >= kKeptDigits) {
            number_.nonzeroBeyond |= word != kEightZeros;
            count += 8;
        } else {
            for (int shift = 0; shift < 64; shift += 8) {
                Add<part>(static_cast<unsigned>((word >> shift) & 0xFF) - '0');
            }
            return;
        }
        if constexpr (part == Part::Integer) {
            number_.point += count - before;
        }
    }

    // The run of the number's digits here, each added to the part; whether there was one.
    template <Part part> bool DigitRun() {
        if (zero_ == 0 || zero_ == U'0') {
            const char* const start = p_;
            if constexpr (kEightAtOnce && part != Part::Exponent) {
                while (end_ - p_ >= 8 && AreEightDigits(LoadEight(p_))) {
                    AddEight<part>(LoadEight(p_));
                    p_ += 8;
                }
            }
            for (; p_ != end_ && IsAsciiDigit(*p_); ++p_) {
                Add<part>(static_cast<unsigned>(*p_ - '0'));
            }
            if (p_ != start) {
                zero_ = U'0';
                return true;
            }
            if (zero_ == U'0') {
                return false; // no other script's digit goes on an ASCII number
            }
        }
        return p_ != end_ && IsBeyondAscii(*p_) && ScriptDigitRun<part>();
    }

    // The same for digits beyond ASCII, a character at a time.
    template <Part part> [[gnu::noinline]] bool ScriptDigitRun() {
        const char* const start = p_;
        while (const auto digit = DigitAt(p_, end_, zero_)) {
            zero_ = digit->zero;
            Add<part>(digit->value);
            p_ += digit->length;
        }
        return p_ != start;
    }

    // A group separator stands only between two digits of the number's script.
    bool TakeGroupSeparator() {
        auto take = [&](std::string_view form) {
            if (StartsWith(p_, form) && DigitAt(p_ + form.size(), end_, zero_)) {
                p_ += form.size();
                grouped_ = true;
                return true;
            }
            return false;
        };
        return take(dialect_.groupSeparator) || take(dialect_.groupStandIns[0]) ||
               take(dialect_.groupStandIns[1]) ||
               (zero_ == kFullWidthZero && take(FullWidthForm(dialect_.groupSeparator).view()));
    }

    bool TakeDecimalSeparator() {
        return Take(dialect_.decimalSeparator) || TakeFullWidth(dialect_.decimalSeparator);
    }

    // An optional exponent: the letter E in either case, an optional sign, digits of the
    // number's script. An "E" without digits is not part of the number.
    void TakeExponent() {
        const char* const mantissaEnd = p_;
        Next();
        if (!Take("e") && !Take("E") && !TakeFullWidth("e") && !TakeFullWidth("E")) {
            return;
        }
        bool negative = false;
        TakeSign(negative);
        bool sawDigit = false;
        while (Next(), DigitRun<Part::Exponent>()) {
            sawDigit = true;
        }
        if (!sawDigit) {
            p_ = mantissaEnd;
            return;
        }
        number_.hasExponent = true;
        if (negative) {
            exponent_ = -exponent_;
        }
    }

    // Whether the groups of the integer part are as the dialect groups digits: from the
    // decimal separator leftwards each of its size, the leftmost 1 to its size.
    bool GroupedAsTheDialectGroups() const {
        const std::span<const unsigned> sizes = dialect_.groupSizes;
        const FullWidthForm fullWidth(dialect_.groupSeparator);
        const std::string_view integer = number_.integerPart;
        auto separatorEndingAt = [&](std::size_t end) -> std::size_t {
            for (std::string_view form : {dialect_.groupSeparator, dialect_.groupStandIns[0],
                                          dialect_.groupStandIns[1], fullWidth.view()}) {
                if (!form.empty() && end >= form.size() &&
                    integer.substr(end - form.size(), form.size()) == form) {
                    return form.size();
                }
            }
            return 0;
        };
        auto sizeOf = [&](std::size_t index) -> unsigned {
            return sizes.empty() ? 0 : sizes[std::min(index, sizes.size() - 1)];
        };
        std::size_t group = 0; // from the decimal separator leftwards
        std::size_t digitsInGroup = 0;
        for (std::size_t end = integer.size(); end > 0;) {
            if (const std::size_t length = separatorEndingAt(end)) {
                const unsigned size = sizeOf(group);
                if (size == 0 || digitsInGroup != size) {
                    return false; // no grouping here, or a group of another size
                }
                ++group;
                digitsInGroup = 0;
                end -= length;
                continue;
            }
            do { // one digit, of however many bytes
                --end;
            } while (end > 0 && (static_cast<unsigned char>(integer[end]) & 0xC0) == 0x80);
            ++digitsInGroup;
        }
        const unsigned leftmost = sizeOf(group);
        return leftmost == 0 || digitsInGroup <= leftmost;
    }

    const char* const begin_;
    const char* const end_;
    const char* p_;
    const NumberDialect& dialect_;
    ScannedNumber& number_;
    char32_t zero_ = 0;           // the number's script, as the zero of its digits; 0 before one
    std::int64_t exponent_ = 0;   // as written, saturated
    bool fullWidthForms_ = false; // a full-width sign or separator was taken
    bool grouped_ = false;        // a group separator was taken
};

} // namespace

GroupSeparatorStandIns StandInsForGroupSeparator(std::string_view groupSeparator) {
    if (groupSeparator == "\u00A0") {
        return {" ", "\u202F"};
    }
    if (groupSeparator == "\u202F") {
        return {" ", "\u00A0"};
    }
    if (groupSeparator == "\u2019") {
        return {"'", ""};
    }
    return {};
}

NumberDialect StrictDialect(const NumberFormat& format) {
    return {format.decimalSeparator, format.groupSeparator,
            StandInsForGroupSeparator(format.groupSeparator), format.groupSizes, Blanks::AtEnds};
}

bool ScanNumber(std::string_view text, const NumberDialect& dialect, ScannedNumber& number) {
    return Scanner(text, dialect, number).Scan();
}

bool LooksGrouped(const ScannedNumber& number, std::span<const unsigned> groupSizes) {
    if (groupSizes.empty() || groupSizes[0] == 0 || number.hasExponent ||
        number.fractionPart.empty() || number.significantDigits == 0) {
        return false;
    }
    // Digits are the code points that are not blanks.
    auto digitCount = [](std::string_view part) {
        return static_cast<std::size_t>(std::count_if(part.begin(), part.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != ' ' && c != '\t' &&
                   c != '\n';
        }));
    };
    const unsigned leftmost = groupSizes[std::min<std::size_t>(1, groupSizes.size() - 1)];
    const std::size_t integerDigits = digitCount(number.integerPart);
    return digitCount(number.fractionPart) == groupSizes[0] && integerDigits >= 1 &&
           (leftmost == 0 || integerDigits <= leftmost);
}

} // namespace rental::detail
