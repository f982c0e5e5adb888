#include "arith/number_scanner.h"

#include "arith/digit_table.h"

#include <algorithm>
#include <array>
#include <vector>

namespace rental::detail {
namespace {

// Exponents are saturated here, far beyond both ranges, so that no sum can overflow.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;

constexpr char32_t kFullWidthZero = U'\uFF10';

// A code point and the length of its UTF-8 encoding; length 0 where the bytes are none.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
};

// The code point whose well-formed UTF-8 encoding starts the text: no overlong form, no
// surrogate, nothing beyond U+10FFFF, as Unicode's table of well-formed byte sequences allows.
CodePoint DecodeAt(std::string_view text) {
    const auto byte = [&](std::size_t index) -> unsigned {
        return index < text.size() ? static_cast<unsigned char>(text[index]) : 0;
    };
    const auto continues = [&](std::size_t index, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(index) >= low && byte(index) <= high;
    };
    const auto bits = [&](std::size_t index) { return char32_t{byte(index)} & 0x3F; };
    const unsigned lead = byte(0);
    if (text.empty()) {
        return {};
    }
    if (lead < 0x80) {
        return {lead, 1};
    }
    if (lead >= 0xC2 && lead <= 0xDF && continues(1)) {
        return {(char32_t{lead} & 0x1F) << 6 | bits(1), 2};
    }
    // The second byte's range is narrower after E0 (no overlong form) and ED (no surrogate).
    if (lead >= 0xE0 && lead <= 0xEF &&
        continues(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) && continues(2)) {
        return {(char32_t{lead} & 0x0F) << 12 | bits(1) << 6 | bits(2), 3};
    }
    // After F0 no overlong form, after F4 nothing beyond U+10FFFF.
    if (lead >= 0xF0 && lead <= 0xF4 &&
        continues(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) && continues(2) &&
        continues(3)) {
        return {(char32_t{lead} & 0x07) << 18 | bits(1) << 12 | bits(2) << 6 | bits(3), 4};
    }
    return {};
}

// A decimal digit of some script: its value and its set of ten, named by the set's zero (0 for
// no digit). Persian and Arabic-Indic digits have the same values and mostly the same shapes,
// and keyboards mix them: they are one set here, named by the Persian zero.
struct Digit {
    char32_t set = 0;
    unsigned value = 0;
};

Digit DigitOf(char32_t codePoint) {
    using namespace digit_table;
    if (codePoint < 0x80) { // ASCII, what is typed nearly always, without the table
        return codePoint >= '0' && codePoint <= '9' ? Digit{U'0', codePoint - U'0'} : Digit{};
    }
    const unsigned row = codePoint < kEnd ? kBlockRows[codePoint / kBlockSize] : 0;
    const unsigned value = row == 0 ? kNoDigit : kRows[row - 1][codePoint % kBlockSize];
    if (value == kNoDigit) {
        return {};
    }
    const char32_t zero = codePoint - value;
    return {zero == U'\u0660' ? U'\u06F0' : zero, value};
}

// Texts that count as a group separator beside itself: what keyboards type where it is hard
// to type (a plain space for a no-break space, an apostrophe for U+2019), and the other no-break
// space, which spreadsheets write for the one the locale has.
std::array<std::string_view, 2> StandInsForGroupSeparator(std::string_view groupSeparator) {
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

// Where a number is in the scan.
enum class Place { BeforeSign, Integer, Fraction, ExponentSign, ExponentDigits };

// The scan of ScanStrict (with the format) and ScanLenient (without).
class Scanner {
public:
    Scanner(std::string_view text, const NumberFormat* format, ScannedNumber& number)
        : text_(text)
        , format_(format)
        , number_(number) {}

    bool Scan() {
        number_.negative = number_.hasExponent = number_.nonzeroBeyond = false;
        number_.significantDigits = number_.point = 0;
        number_.integerDigits = number_.fractionDigits = 0;
        for (std::size_t at = 0, length = 0; at < text_.size(); at += length) {
            length = Take(at);
            if (length == 0) {
                break;
            }
            // The number goes on to here, but for an exponent letter or sign without digits.
            const bool exponentPending = place_ == Place::ExponentSign ||
                                         (place_ == Place::ExponentDigits && !number_.hasExponent);
            end_ = exponentPending ? end_ : at + length;
        }
        if (set_ == 0 || (fullWidthForms_ && set_ != kFullWidthZero) || !Grouped()) {
            return false; // no digit, full-width forms beside other digits, or misgrouped
        }
        number_.point += negativeExponent_ ? -exponent_ : exponent_;
        while (end_ < text_.size() && IsBlank(text_[end_])) {
            ++end_;
        }
        number_.end = end_;
        return true;
    }

private:
    bool IsBlank(char32_t c) const {
        return c == ' ' || c == '\t' || (c == '\n' && format_ == nullptr);
    }

    // The character at the start of the text taken as part of the number where it fits here:
    // how many bytes it took, 0 where the number ends before it.
    std::size_t Take(std::size_t at) {
        const std::string_view rest = text_.substr(at);
        const CodePoint c = DecodeAt(rest);
        // Blanks stand before the number, or anywhere in the lenient way.
        if (IsBlank(c.value) && (format_ == nullptr || place_ == Place::BeforeSign)) {
            return 1;
        }
        const Digit digit = NumberDigit(c);
        if (place_ == Place::BeforeSign) {
            place_ = Place::Integer;
            if (TakeSign(c, number_.negative)) {
                return c.length;
            }
        }
        if (place_ == Place::Integer || place_ == Place::Fraction) {
            if (digit.set != 0) {
                set_ = digit.set;
                TakeDigit(digit.value, at, c.length);
                // The ASCII digits after it at once, as nearly every number is typed.
                std::size_t length = c.length;
                while (set_ == U'0' && at + length < text_.size() && text_[at + length] >= '0' &&
                       text_[at + length] <= '9') {
                    TakeDigit(static_cast<unsigned>(text_[at + length] - '0'), at + length, 1);
                    ++length;
                }
                return length;
            }
            if (place_ == Place::Integer) {
                if (const std::size_t length = GroupSeparatorLength(rest, c)) {
                    ++groupSeparators_;
                    return length;
                }
                if (const std::size_t length = DecimalSeparatorLength(rest, c)) {
                    place_ = Place::Fraction;
                    return length;
                }
            }
            if (set_ != 0 && (c.value == 'e' || c.value == 'E' || IsFullWidthOf(c, "e") ||
                              IsFullWidthOf(c, "E"))) {
                place_ = Place::ExponentSign;
                return c.length;
            }
            return 0;
        }
        if (place_ == Place::ExponentSign) {
            place_ = Place::ExponentDigits;
            if (TakeSign(c, negativeExponent_)) {
                return c.length;
            }
        }
        if (digit.set == 0) {
            return 0;
        }
        exponent_ = std::min(exponent_ * 10 + digit.value, kExponentLimit);
        number_.hasExponent = true;
        return c.length;
    }

    // The digit, where it is one of the number's set (of any set before its first).
    Digit NumberDigit(const CodePoint& c) const {
        const Digit digit = DigitOf(c.value);
        return set_ == 0 || digit.set == set_ ? digit : Digit{};
    }

    // A digit of the integer part or the fraction, of length bytes at the offset at.
    void TakeDigit(unsigned value, std::size_t at, std::size_t length) {
        Add(value);
        if (place_ == Place::Fraction) {
            ++number_.fractionDigits;
        } else if (number_.integerDigits++ == 0) {
            integerStart_ = at;
        }
        integerEnd_ = place_ == Place::Integer ? at + length : integerEnd_;
    }

    // One digit of the integer part or the fraction. Zeros before the first significant digit
    // only move the point; digits beyond the kept ones count but are not kept.
    void Add(unsigned value) {
        ScannedNumber& n = number_;
        if (value == 0 && n.significantDigits == 0) {
            n.point -= place_ == Place::Fraction;
            return;
        }
        if (n.significantDigits < kKeptDigits) {
            n.digits[n.significantDigits] = static_cast<char8_t>(u8'0' + value);
        } else {
            n.nonzeroBeyond |= value != 0;
        }
        ++n.significantDigits;
        n.point += place_ == Place::Integer;
    }

    // A full-width form of the one-character ASCII text ("．" for "."), which a keyboard in
    // full-width mode types; it stands beside full-width digits, or before the first digit.
    bool IsFullWidthOf(const CodePoint& c, std::string_view ascii) const {
        return (set_ == 0 || set_ == kFullWidthZero) && ascii.size() == 1 && ascii[0] >= '!' &&
               ascii[0] <= '~' && c.value == U'\uFF01' + static_cast<char32_t>(ascii[0] - '!');
    }

    // A sign: "+" or "-", U+2212 MINUS SIGN, or the full-width forms.
    bool TakeSign(const CodePoint& c, bool& negative) {
        const bool fullWidth = IsFullWidthOf(c, "+") || IsFullWidthOf(c, "-");
        if (c.value != '+' && c.value != '-' && c.value != U'\u2212' && !fullWidth) {
            return false;
        }
        fullWidthForms_ |= fullWidth;
        negative = c.value != '+' && !IsFullWidthOf(c, "+");
        return true;
    }

    std::size_t DecimalSeparatorLength(std::string_view rest, const CodePoint& c) {
        const std::string_view separator =
            format_ == nullptr ? std::string_view(".") : format_->decimalSeparator;
        if (!separator.empty() && rest.starts_with(separator)) {
            return separator.size();
        }
        if (IsFullWidthOf(c, separator)) {
            fullWidthForms_ = true;
            return c.length;
        }
        return 0;
    }

    // A group separator, or a form of it, followed by a digit of the number's set: the strict
    // way's, between two digits.
    std::size_t GroupSeparatorLength(std::string_view rest, const CodePoint& c) const {
        if (format_ == nullptr || set_ == 0) {
            return 0;
        }
        const std::string_view separator = format_->groupSeparator;
        const auto standIns = StandInsForGroupSeparator(separator);
        const std::size_t fullWidth = IsFullWidthOf(c, separator) ? c.length : 0;
        for (const std::size_t length :
             {rest.starts_with(separator) ? separator.size() : 0,
              rest.starts_with(standIns[0]) ? standIns[0].size() : 0,
              rest.starts_with(standIns[1]) ? standIns[1].size() : 0, fullWidth}) {
            if (length != 0 && NumberDigit(DecodeAt(rest.substr(length))).set != 0) {
                return length;
            }
        }
        return 0;
    }

    // Whether the group separators taken stand where the format's grouping puts them: each
    // group, counted from the decimal separator leftwards, of its size, the leftmost 1 to its
    // size. A second pass over the integer part, as a group's place is known only at its end.
    bool Grouped() const {
        if (groupSeparators_ == 0) {
            return true;
        }
        const std::vector<unsigned>& sizes = format_->groupSizes;
        const auto fits = [&](std::size_t group, std::size_t digits) {
            const unsigned size = sizes.empty() ? 0 : sizes[std::min(group, sizes.size() - 1)];
            return group == groupSeparators_ ? size == 0 || digits <= size
                                             : size != 0 && digits == size;
        };
        std::size_t group = groupSeparators_; // the leftmost
        std::size_t digits = 0;
        for (std::size_t at = integerStart_; at < integerEnd_;) {
            const std::string_view rest = text_.substr(at);
            const CodePoint c = DecodeAt(rest);
            if (NumberDigit(c).set != 0) {
                ++digits;
                at += c.length;
                continue;
            }
            if (!fits(group, digits)) {
                return false;
            }
            --group;
            digits = 0;
            at += GroupSeparatorLength(rest, c);
        }
        return fits(0, digits);
    }

    const std::string_view text_;
    const NumberFormat* const format_; // the strict way's; none for the lenient way
    ScannedNumber& number_;            // filled in as the scan goes
    Place place_ = Place::BeforeSign;
    char32_t set_ = 0;            // the number's set of ten; 0 before its first digit
    bool fullWidthForms_ = false; // a full-width sign or separator was taken
    bool negativeExponent_ = false;
    std::int64_t exponent_ = 0; // as written, saturated
    std::size_t groupSeparators_ = 0;
    std::size_t integerStart_ = 0; // the integer part's first digit
    std::size_t integerEnd_ = 0;   // and where its last ends
    std::size_t end_ = 0;          // where the number taken so far ends
};

} // namespace

bool ScanStrict(std::string_view text, const NumberFormat& format, ScannedNumber& number) {
    return Scanner(text, &format, number).Scan();
}

bool ScanLenient(std::string_view text, ScannedNumber& number) {
    return Scanner(text, nullptr, number).Scan();
}

std::optional<char32_t> NonDigitCharacter(std::string_view text) {
    const CodePoint character = DecodeAt(text);
    if (character.length == 0 || character.length != text.size() ||
        DigitOf(character.value).set != 0) {
        return std::nullopt;
    }
    return character.value;
}

} // namespace rental::detail
