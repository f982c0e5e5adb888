#include "today/number_scanner.h"

#include "today/digits.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace today {
namespace {

// Exponents are saturated here, far beyond both ranges, so that no sum can overflow.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;
// The most significant digits DecimalText::leading holds.
constexpr std::int64_t kLeadingDigits = 19;

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return !prefix.empty() && at < text.size() && text[at] == prefix[0] &&
           text.size() - at >= prefix.size() &&
           std::memcmp(text.data() + at, prefix.data(), prefix.size()) == 0;
}

// Which digits a pass of the scanner reads.
enum class Digits {
    Ascii,     ///< ASCII digits: a text where it stops at a byte beyond ASCII needs AnyScript
    AnyScript, ///< the digits of any one script, with the forms typed beside them
};

// The parts of a number that hold digits.
enum class Part { Integer, Fraction, Exponent };

constexpr char32_t kFullWidthZero = U'\uFF10';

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

// U+2212 MINUS SIGN, and the full-width plus and minus.
constexpr std::string_view kMinusSign = "\u2212";
constexpr std::string_view kFullWidthPlus = "\uFF0B";
constexpr std::string_view kFullWidthMinus = "\uFF0D";

template <Blanks blanks>
std::optional<DecimalText> ScanAnyScript(std::string_view text, const NumberDialect& dialect);

// One scan of a text for the number it holds, compiled once per placement of blanks and per
// kind of digits so that no character pays for the choice: ASCII numbers never meet the other
// scripts' digits.
template <Blanks blanks, Digits digits> class Scanner {
public:
    Scanner(std::string_view text, const NumberDialect& dialect)
        : text_(text)
        , dialect_(dialect) {
        if constexpr (digits == Digits::AnyScript) {
            number_.zero = 0; // the first digit sets the script
        }
    }

    // The number the text holds, or nothing.
    [[gnu::always_inline]] std::optional<DecimalText> Scan() {
        SkipBlanks();
        TakeSign(number_.negative);
        bool sawDigit = false;
        const std::size_t integerStart = at_;
        while (true) {
            Next();
            if (DigitRun<Part::Integer>() != 0) {
                sawDigit = true;
            } else if (!sawDigit || AtEnd() || !TakeGroupSeparator()) {
                break;
            }
        }
        number_.integerDigits = text_.substr(integerStart, at_ - integerStart);
        // Most numbers end with the text: nothing more to look for.
        if (!AtEnd() && TakeDecimalSeparator()) {
            const std::size_t fractionStart = at_;
            while (Next(), DigitRun<Part::Fraction>() != 0) {
                sawDigit = true;
            }
            number_.fractionDigits = text_.substr(fractionStart, at_ - fractionStart);
        }
        if (sawDigit && !AtEnd()) {
            TakeExponent();
        }
        if constexpr (digits == Digits::Ascii) {
            // A digit, sign or exponent of another script's number may stand where this pass
            // stopped; only the other pass can tell.
            if (stop_ < text_.size() && IsBeyondAscii(text_[stop_])) {
                return ScanAnyScript<blanks>(text_, dialect_);
            }
        }
        if (!sawDigit || (fullWidthForms_ && number_.zero != kFullWidthZero)) {
            return std::nullopt;
        }
        if (groups_ != 0 && !GroupedAsTheDialectGroups()) {
            return std::nullopt;
        }
        SkipBlanks();
        number_.end = at_;
        if (dialect_.extent == Extent::WholeText && at_ != text_.size()) {
            return std::nullopt;
        }
        number_.point += number_.exponent;
        return number_;
    }

private:
    // Digits and signs lie above ' ', so most characters take one comparison.
    static bool IsBlank(char c) {
        return c <= ' ' && (c == ' ' || c == '\t' || (blanks == Blanks::Anywhere && c == '\n'));
    }
    bool AtEnd() const { return at_ == text_.size(); }
    void SkipBlanks() {
        while (at_ < text_.size() && IsBlank(text_[at_])) {
            ++at_;
        }
    }
    // Where blanks may stand anywhere, steps over them to the next character.
    void Next() {
        if constexpr (blanks == Blanks::Anywhere) {
            SkipBlanks();
        }
        stop_ = at_;
    }
    bool Take(std::string_view form) {
        if (StartsWith(text_, at_, form)) {
            at_ += form.size();
            return true;
        }
        return false;
    }
    // A full-width form stands only beside full-width digits, or before the first digit.
    bool FullWidthAllowed() const {
        if constexpr (digits == Digits::AnyScript) {
            return number_.zero == 0 || number_.zero == kFullWidthZero;
        }
        return false;
    }
    bool TakeFullWidth(std::string_view ascii) {
        if (FullWidthAllowed() && Take(FullWidthForm(ascii).view())) {
            fullWidthForms_ = true;
            return true;
        }
        return false;
    }

    // An optional sign: "+" or "-", U+2212, or the full-width forms.
    void TakeSign(bool& negative) {
        Next();
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
            negative = text_[at_++] == '-';
        } else if constexpr (digits == Digits::AnyScript) {
            if (Take(kMinusSign)) {
                negative = true;
            } else if (FullWidthAllowed() && (Take(kFullWidthPlus) || Take(kFullWidthMinus))) {
                fullWidthForms_ = true;
                negative = text_[at_ - 1] == kFullWidthMinus.back();
            }
        }
    }

    // One digit of a part, 0 to 9 whatever its script. Zeros before the first significant
    // digit only move the point; digits beyond the first 19 count but are not summed.
    template <Part part> void Add(unsigned value) {
        if constexpr (part == Part::Exponent) {
            number_.exponent = std::min(number_.exponent * 10 + value, kExponentLimit);
        } else if (value == 0 && number_.significantDigits == 0) {
            if constexpr (part == Part::Fraction) {
                --number_.point;
            }
        } else {
            if (number_.significantDigits < kLeadingDigits) {
                number_.leading = number_.leading * 10 + value;
            }
            ++number_.significantDigits;
            if constexpr (part == Part::Integer) {
                ++number_.point;
            }
        }
    }

    // Eight ASCII digits of the integer part or the fraction at once.
    template <Part part> void AddEight(std::uint64_t word) {
        const std::int64_t significant = number_.significantDigits;
        if (significant == 0) {
            // The zeros before the first significant digit count for nothing in the integer
            // part and move the point in the fraction; the value holds the rest.
            const int zeros = LeadingZerosOfEight(word);
            if constexpr (part == Part::Fraction) {
                number_.point -= zeros;
            }
            if (zeros == 8) {
                return;
            }
            number_.leading = ValueOfEight(word);
            number_.significantDigits = 8 - zeros;
            if constexpr (part == Part::Integer) {
                number_.point += 8 - zeros;
            }
        } else if (significant + 8 <= kLeadingDigits) {
            number_.leading = number_.leading * 100000000 + ValueOfEight(word);
            number_.significantDigits += 8;
            if constexpr (part == Part::Integer) {
                number_.point += 8;
            }
        } else {
            for (int shift = 0; shift < 64; shift += 8) {
                Add<part>(static_cast<unsigned>((word >> shift) & 0xFF) - '0');
            }
        }
    }

    // The run of the number's digits at the scan's place, each added to the part; how many.
    template <Part part> [[gnu::always_inline]] std::size_t DigitRun() {
        if constexpr (digits == Digits::Ascii) {
            const char* const begin = text_.data() + at_;
            const char* const end = text_.data() + text_.size();
            const char* p = begin;
            if constexpr (kEightAtOnce && part != Part::Exponent) {
                while (end - p >= 8 && AreEightDigits(LoadEight(p))) {
                    AddEight<part>(LoadEight(p));
                    p += 8;
                }
            }
            while (p != end && IsAsciiDigit(*p)) {
                Add<part>(static_cast<unsigned>(*p - '0'));
                ++p;
            }
            const auto count = static_cast<std::size_t>(p - begin);
            at_ += count;
            if (count != 0) {
                stop_ = at_;
            }
            return count;
        } else {
            return AnyScriptDigitRun<part>();
        }
    }

    // The same for digits of any one script, a character at a time.
    template <Part part> std::size_t AnyScriptDigitRun() {
        std::size_t count = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (IsAsciiDigit(c)) {
                if (number_.zero > U'0') {
                    break; // an ASCII digit in another script's number
                }
                number_.zero = U'0';
                Add<part>(static_cast<unsigned>(c - '0'));
                ++at_;
            } else if (!IsBeyondAscii(c)) {
                break;
            } else if (const unsigned value = TwoByteDigitAt(at_); value < 10) {
                Add<part>(value); // the common case: Arabic-Indic, Persian, N'Ko digits
                at_ += 2;
            } else if (const auto digit = ScriptDigitAt(text_, at_, number_.zero)) {
                number_.zero = digit->zero;
                Add<part>(digit->value);
                at_ += digit->length;
            } else {
                break;
            }
            ++count;
        }
        if (count != 0) {
            stop_ = at_;
        }
        return count;
    }

    // The value of the digit of the number's set at text[at] where both are of two bytes
    // (U+0080 to U+07FF); 10 otherwise, for ScriptDigitAt to tell.
    unsigned TwoByteDigitAt(std::size_t at) const {
        const char32_t zero = number_.zero;
        if (zero < 0x80 || zero >= 0x800 || text_.size() - at < 2) {
            return 10;
        }
        const auto lead = static_cast<unsigned char>(text_[at]);
        const auto next = static_cast<unsigned char>(text_[at + 1]);
        if (lead < 0xC2 || lead > 0xDF || (next & 0xC0) != 0x80) {
            return 10;
        }
        const char32_t codePoint = (char32_t{lead} & 0x1F) << 6 | (char32_t{next} & 0x3F);
        return codePoint - zero < 10 ? static_cast<unsigned>(codePoint - zero) : 10;
    }

    // Whether the number's next digit stands at text[at].
    bool DigitOfTheNumberAt(std::size_t at) const {
        if (at >= text_.size()) {
            return false;
        }
        if constexpr (digits == Digits::AnyScript) {
            if (number_.zero != U'0') {
                return ScriptDigitAt(text_, at, number_.zero).has_value();
            }
        }
        return IsAsciiDigit(text_[at]);
    }

    // A group separator stands only between two digits of the number's script.
    bool TakeGroupSeparator() {
        auto take = [&](std::string_view form) {
            if (StartsWith(text_, at_, form) && DigitOfTheNumberAt(at_ + form.size())) {
                at_ += form.size();
                ++groups_;
                return true;
            }
            return false;
        };
        if (take(dialect_.groupSeparator) || take(dialect_.groupStandIns[0]) ||
            take(dialect_.groupStandIns[1])) {
            return true;
        }
        return number_.zero == kFullWidthZero &&
               take(FullWidthForm(dialect_.groupSeparator).view());
    }

    bool TakeDecimalSeparator() {
        return Take(dialect_.decimalSeparator) || TakeFullWidth(dialect_.decimalSeparator);
    }

    // An optional exponent: the letter E in either case, an optional sign, digits of the
    // number's script. An "E" without digits is not part of the number.
    void TakeExponent() {
        const std::size_t mantissaEnd = at_;
        Next();
        if (!Take("e") && !Take("E") && !TakeFullWidth("e") && !TakeFullWidth("E")) {
            return;
        }
        bool negative = false;
        TakeSign(negative);
        bool sawDigit = false;
        while (Next(), DigitRun<Part::Exponent>() != 0) {
            sawDigit = true;
        }
        if (!sawDigit) {
            at_ = mantissaEnd;
            number_.exponent = 0;
            return;
        }
        number_.hasExponent = true;
        if (negative) {
            number_.exponent = -number_.exponent;
        }
    }

    // Whether the groups of the integer part are as the dialect groups digits: from the
    // decimal separator leftwards each of its size, the leftmost 1 to its size.
    bool GroupedAsTheDialectGroups() const {
        const std::span<const unsigned> sizes = dialect_.groupSizes;
        const FullWidthForm fullWidth(dialect_.groupSeparator);
        const std::string_view integer = number_.integerDigits;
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

    std::string_view text_;
    const NumberDialect& dialect_;
    DecimalText number_;
    std::size_t at_ = 0;
    std::size_t stop_ = 0;        ///< where the scan last found nothing to take
    bool fullWidthForms_ = false; ///< a full-width sign or separator stands before the digits
    std::size_t groups_ = 0;
};

// The pass for texts whose numbers may be beyond ASCII, out of the ASCII pass's way.
template <Blanks blanks>
[[gnu::noinline]] std::optional<DecimalText> ScanAnyScript(std::string_view text,
                                                           const NumberDialect& dialect) {
    return Scanner<blanks, Digits::AnyScript>(text, dialect).Scan();
}

} // namespace

bool ScanPlainOfTwoByteDigits(std::string_view text, char decimalSeparator, DecimalText& number) {
    constexpr std::size_t kLongest = 40; // a sign, 19 digits of two bytes and a separator
    const auto lead = text.empty() ? 0 : static_cast<unsigned char>(text.front());
    if (lead < 0xC2 || lead > 0xDF || text.size() > kLongest) {
        return false;
    }
    char32_t zero = 0; // the first digit's
    auto twoByteRun = [&](const char*& p, const char* end, std::uint64_t& value,
                          std::int64_t& zerosBefore) {
        std::int64_t count = 0;
        while (end - p >= 2) {
            const auto lead = static_cast<unsigned char>(p[0]);
            const auto next = static_cast<unsigned char>(p[1]);
            if (lead < 0xC2 || lead > 0xDF || (next & 0xC0) != 0x80) {
                break;
            }
            const char32_t codePoint = (char32_t{lead} & 0x1F) << 6 | (char32_t{next} & 0x3F);
            unsigned digit = 10;
            if (zero == 0) {
                digit = DigitValueOf(codePoint);
                zero = digit < 10 ? codePoint - digit : 0;
            } else if (codePoint - zero < 10) {
                digit = codePoint - zero;
            } else if (const auto twin = ScriptDigitAt(std::string_view(p, 2), 0, zero)) {
                digit = twin->value;
            }
            if (digit >= 10) {
                break;
            }
            value = value * 10 + digit;
            zerosBefore += value == 0;
            p += 2;
            ++count;
        }
        return count;
    };
    if (!ScanPlainWith(text, decimalSeparator, number, twoByteRun)) {
        return false;
    }
    number.zero = zero;
    return true;
}

std::optional<DecimalText> ScanInGeneral(std::string_view text, const NumberDialect& dialect) {
    // A text typed beyond ASCII from its first character on needs the other pass at once.
    const bool beyondAscii = !text.empty() && IsBeyondAscii(text.front());

    if (dialect.blanks == Blanks::Anywhere) {
        if (beyondAscii) {
            return ScanAnyScript<Blanks::Anywhere>(text, dialect);
        }
        return Scanner<Blanks::Anywhere, Digits::Ascii>(text, dialect).Scan();
    }
    if (beyondAscii) {
        return ScanAnyScript<Blanks::AtEnds>(text, dialect);
    }
    return Scanner<Blanks::AtEnds, Digits::Ascii>(text, dialect).Scan();
}

bool LooksGrouped(const DecimalText& number, std::span<const unsigned> groupSizes) {
    if (groupSizes.empty() || groupSizes[0] == 0 || number.hasExponent ||
        number.fractionDigits.empty() || number.significantDigits == 0) {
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
    const std::size_t integerDigits = digitCount(number.integerDigits);
    return digitCount(number.fractionDigits) == groupSizes[0] && integerDigits >= 1 &&
           (leftmost == 0 || integerDigits <= leftmost);
}

} // namespace today
