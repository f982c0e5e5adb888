#include "old_number_scanner.h"

#include "arith/digit_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rental::old::detail {
namespace {

// Exponents are saturated here, far beyond both ranges, so that no sum can overflow.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;

constexpr char32_t kFullWidthZero = U'\uFF10';
// U+2212 MINUS SIGN.
constexpr std::string_view kMinusSign = "\u2212";

unsigned Byte(char c) {
    return static_cast<unsigned char>(c);
}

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

// The digit value of a code point (0 to 9) in the generated table, or ::rental::detail::digit_table::kNoDigit.
unsigned DigitValueOf(char32_t codePoint) {
    using namespace ::rental::detail::digit_table;
    if (codePoint >= kEnd) {
        return kNoDigit;
    }
    const unsigned row = kBlockRows[codePoint / kBlockSize];
    return row == 0 ? kNoDigit : kRows[row - 1][codePoint % kBlockSize];
}

// A decimal digit of some script as it stands in a UTF-8 text.
struct Digit {
    char32_t zero;      // of its set of ten: its digits are zero to zero + 9
    unsigned value;     // 0 to 9
    std::size_t length; // bytes of its UTF-8 encoding; 0 where there is no digit
};

// The digit at p (up to end) of the set of ten with this zero, or of any set while zero is 0.
// Persian and Arabic-Indic digits have the same values and mostly the same shapes, and
// keyboards mix them: they are one set of ten here. Out of the ASCII numbers' way.
[[gnu::noinline]] Digit DigitAt(const char* p, const char* end, char32_t zero) {
    constexpr Digit kNone{0, 0, 0};
    const CodePoint decoded = p == end ? CodePoint{} : DecodeAt(p, end);
    if (decoded.length == 0) {
        return kNone;
    }
    if (zero == 0) {
        const unsigned value = DigitValueOf(decoded.value);
        return value == ::rental::detail::digit_table::kNoDigit ? kNone
                                              : Digit{decoded.value - value, value, decoded.length};
    }
    char32_t offset = decoded.value - zero;
    if (offset >= 10) {
        const char32_t twin = zero == U'\u0660' ? U'\u06F0' : zero == U'\u06F0' ? U'\u0660' : 0;
        offset = decoded.value - twin;
        if (twin == 0 || offset >= 10) {
            return kNone;
        }
    }
    return Digit{zero, offset, decoded.length};
}

// Up to eight ASCII digits at once, as one 64-bit word whose lowest byte is the first digit.
constexpr std::uint64_t kEightZeros = 0x3030303030303030;

std::uint64_t InTextOrder(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        return __builtin_bswap64(word);
    }
    return word;
}

std::uint64_t LoadEight(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return InTextOrder(word);
}

// How many of the word's bytes, from the first, are ASCII digits (0 to 8). A byte that is none
// sets its high bit below; only carries from it reach later bytes, which do not count.
int LeadingDigitCount(std::uint64_t word) {
    const std::uint64_t noDigits =
        ((word + 0x4646464646464646) | (word - kEightZeros)) & 0x8080808080808080;
    return noDigits == 0 ? 8 : std::countr_zero(noDigits) / 8;
}

// The first count (1 to 8) digits of the word as eight digits: zeros before them.
std::uint64_t AsEightDigits(std::uint64_t word, int count) {
    if (count == 8) {
        return word;
    }
    const int shift = 8 * (8 - count);
    return word << shift | kEightZeros >> (64 - shift);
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

// 10^0 to 10^8.
constexpr std::uint64_t kTenToThe[] = {1,      10,      100,      1000,     10000,
                                       100000, 1000000, 10000000, 100000000};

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

// Whether the groups of the integer part are as the format groups digits: from the decimal
// separator leftwards each of its size, the leftmost 1 to its size.
[[gnu::noinline]] bool GroupedAsTheFormatGroups(std::string_view integer,
                                                const NumberFormat& format) {
    const std::span<const unsigned> sizes = format.groupSizes;
    const FullWidthForm fullWidth(format.groupSeparator);
    const GroupSeparatorStandIns standIns = StandInsForGroupSeparator(format.groupSeparator);
    auto separatorEndingAt = [&](std::size_t end) -> std::size_t {
        for (std::string_view form : {std::string_view(format.groupSeparator), standIns[0],
                                      standIns[1], fullWidth.view()}) {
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

// Where the group separator (or a form of it) at p ends, followed by a digit of the set with
// this zero; nullptr where none stands there. Out of the digits' way.
[[gnu::noinline]] const char* GroupSeparatorEnd(const char* p, const char* end,
                                                std::string_view groupSeparator, char32_t zero) {
    const GroupSeparatorStandIns standIns = StandInsForGroupSeparator(groupSeparator);
    const FullWidthForm fullWidth(zero == kFullWidthZero ? groupSeparator : "");
    for (std::string_view form : {groupSeparator, standIns[0], standIns[1], fullWidth.view()}) {
        if (!form.empty() && static_cast<std::size_t>(end - p) >= form.size() &&
            std::string_view(p, form.size()) == form &&
            DigitAt(p + form.size(), end, zero).length != 0) {
            return p + form.size();
        }
    }
    return nullptr;
}

// The parts of a number that hold digits.
enum class Part { Integer, Fraction, Exponent };

// The two ways of reading a number (see ScanStrict and ScanLenient).
enum class Dialect { Strict, Lenient };

// One scan of a text for the number at its start, compiled once per dialect so that the lenient
// one's separators and blanks are constants.
template <Dialect dialect, bool shortText> class Scanner {
public:
    // The format is the strict dialect's; the lenient one has none.
    Scanner(std::string_view text, const NumberFormat* format, ScannedNumber& number)
        : begin_(text.data())
        , end_(text.data() + text.size())
        , p_(begin_)
        , format_(format)
        , number_(number) {}

    bool Scan() {
        number_.negative = false;
        number_.fractionPart = {};
        SkipBlanks();
        TakeSign(number_.negative);
        const char* const integerStart = p_;
        do {
            Digits<Part::Integer>();
        } while (dialect == Dialect::Strict && zero_ != 0 && p_ != end_ && TakeGroupSeparator());
        number_.integerPart = From(integerStart);
        if (p_ != end_ && TakeDecimalSeparator()) {
            const char* const fractionStart = p_;
            Digits<Part::Fraction>();
            number_.fractionPart = From(fractionStart);
        }
        // No digit, or a full-width sign or separator beside digits that are not full-width.
        if (zero_ == 0 || (fullWidthForms_ && zero_ != kFullWidthZero)) [[unlikely]] {
            return false;
        }
        number_.hasExponent = false;
        if (p_ != end_) [[unlikely]] {
            number_.hasExponent = TakeExponent();
        }
        if (grouped_ && !GroupedAsTheFormatGroups(number_.integerPart, *format_)) [[unlikely]] {
            return false;
        }
        SkipBlanks();
        number_.significantDigits = count_;
        number_.point = point_;
        number_.leading = leading_;
        number_.nonzeroBeyond = nonzeroBeyond_;
        number_.end = static_cast<std::size_t>(p_ - begin_);
        return true;
    }

private:
    // Digits and signs lie above ' ', so most characters take one comparison.
    static bool IsBlank(char c) {
        return c <= ' ' && (c == ' ' || c == '\t' || (c == '\n' && dialect == Dialect::Lenient));
    }
    void SkipBlanks() {
        if (p_ != end_ && IsBlank(*p_)) [[unlikely]] {
            do {
                ++p_;
            } while (p_ != end_ && IsBlank(*p_));
        }
    }
    // Where blanks may stand anywhere, steps over them to the next character.
    void Next() {
        if constexpr (dialect == Dialect::Lenient) {
            SkipBlanks();
        }
    }
    std::string_view From(const char* start) const {
        return {start, static_cast<std::size_t>(p_ - start)};
    }
    bool StartsWith(const char* p, std::string_view form) const {
        if (form.empty() || p == end_ || *p != form[0] ||
            static_cast<std::size_t>(end_ - p) < form.size()) {
            return false;
        }
        for (std::size_t index = 1; index < form.size(); ++index) {
            if (p[index] != form[index]) {
                return false;
            }
        }
        return true;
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
        if (p_ == end_) {
            return;
        }
        if (*p_ == '+' || *p_ == '-') {
            negative = *p_++ == '-';
        } else if (IsBeyondAscii(*p_)) [[unlikely]] {
            if (Take(kMinusSign) || TakeFullWidth("-")) {
                negative = true;
            } else {
                TakeFullWidth("+");
            }
        }
    }

    // One digit of a part, 0 to 9 whatever its script. Zeros before the first significant
    // digit only move the point; digits beyond the kept ones count but are not kept.
    template <Part part> void Add(unsigned value) {
        if constexpr (part == Part::Exponent) {
            exponent_ = std::min(exponent_ * 10 + value, kExponentLimit);
        } else if (value == 0 && count_ == 0) {
            if constexpr (part == Part::Fraction) {
                --point_;
            }
        } else {
            if (shortText || count_ < kLeadingDigits) {
                leading_ = leading_ * 10 + value;
            } else if (count_ < kKeptDigits) {
                number_.later[count_ - kLeadingDigits] = static_cast<char>('0' + value);
            } else {
                nonzeroBeyond_ |= value != 0;
            }
            ++count_;
            if constexpr (part == Part::Integer) {
                ++point_;
            }
        }
    }

    // The first n (1 to 8) bytes of the word, ASCII digits of the integer part or the
    // fraction, at once.
    template <Part part> void AddDigits(std::uint64_t word, int n) {
        const std::uint64_t eight = AsEightDigits(word, n);
        const std::int64_t before = count_;
        if (count_ == 0) {
            // The value of the zeros before the first significant digit is nothing.
            const int zeros = LeadingZerosOfEight(eight) - (8 - n);
            if constexpr (part == Part::Fraction) {
                point_ -= zeros;
            }
            if (zeros == n) {
                return;
            }
            leading_ = ValueOfEight(eight);
            count_ = n - zeros;
        } else if (count_ + n <= kLeadingDigits) {
            leading_ = leading_ * kTenToThe[n] + ValueOfEight(eight);
            count_ += n;
        } else if (count_ >= kLeadingDigits && count_ + 8 <= kKeptDigits) {
            const std::uint64_t inMemory = InTextOrder(word); // the bytes past n are overwritten
            std::memcpy(number_.later + (count_ - kLeadingDigits), &inMemory, sizeof inMemory);
            count_ += n;
        } else if (count_ >= kKeptDigits) {
            nonzeroBeyond_ |= eight != kEightZeros;
            count_ += n;
        } else {
            for (int index = 0; index < n; ++index) {
                Add<part>(static_cast<unsigned>((word >> (8 * index)) & 0xFF) - '0');
            }
            return;
        }
        if constexpr (part == Part::Integer) {
            point_ += count_ - before;
        }
    }

    // A part's digits: a run of them, or several with blanks between where blanks may stand
    // anywhere. Whether there were any.
    template <Part part> bool Digits() {
        bool any = false;
        while (Next(), DigitRun<part>()) {
            any = true;
            if constexpr (dialect == Dialect::Strict) {
                break;
            }
        }
        return any;
    }

    // The run of the number's digits here, each added to the part; whether there was one.
    template <Part part> bool DigitRun() {
        if (p_ == end_) {
            return false;
        }
        if (!IsAsciiDigit(*p_) || zero_ > U'0') [[unlikely]] {
            // A number's first digit beyond ASCII, or the next of its script.
            return zero_ != U'0' && IsBeyondAscii(*p_) && ScriptDigitRun<part>();
        }
        zero_ = U'0';
        if constexpr (part == Part::Exponent) {
            for (; p_ != end_ && IsAsciiDigit(*p_); ++p_) {
                Add<part>(static_cast<unsigned>(*p_ - '0'));
            }
        } else if constexpr (shortText) {
            // All the digits fit in leading_: one at a time, no branch per digit. Zeros before
            // the first significant digit count for nothing; in the fraction they move the point.
            if (count_ == 0) {
                for (; p_ != end_ && *p_ == '0'; ++p_) {
                    point_ -= part == Part::Fraction;
                }
            }
            const char* const start = p_;
            std::uint64_t value = leading_;
            for (unsigned digit; p_ != end_ && (digit = Byte(*p_) - '0') <= 9; ++p_) {
                value = value * 10 + digit;
            }
            leading_ = value;
            count_ += p_ - start;
            point_ += part == Part::Integer ? p_ - start : 0;
        } else {
            // Eight at a time, the last few as the end of the text's last eight bytes.
            for (int n = 8; n == 8 && p_ != end_; p_ += n) {
                const auto left = end_ - p_;
                const std::uint64_t word =
                    left >= 8 ? LoadEight(p_) : LoadEight(end_ - 8) >> (8 * (8 - left));
                n = LeadingDigitCount(word);
                if (n != 0) {
                    AddDigits<part>(word, n);
                }
            }
        }
        return true;
    }

    // The same for digits beyond ASCII, a character at a time.
    template <Part part> bool ScriptDigitRun() {
        const char* const start = p_;
        while (true) {
            // The common case: digits of two bytes that share their first, as Persian and
            // Arabic-Indic digits do.
            if (zero_ >= 0x80 && zero_ < 0x800 && (zero_ & 0x3F) <= 0x36) {
                const unsigned lead = 0xC0 | zero_ >> 6;
                const unsigned first = 0x80 | (zero_ & 0x3F);
                for (; end_ - p_ >= 2 && Byte(p_[0]) == lead && Byte(p_[1]) - first < 10; p_ += 2) {
                    Add<part>(Byte(p_[1]) - first);
                }
            }
            // The number's first digit, one of the other set of a pair, or of another length;
            // none is ASCII.
            if (p_ == end_ || !IsBeyondAscii(*p_)) {
                break;
            }
            const Digit digit = DigitAt(p_, end_, zero_);
            if (digit.length == 0) {
                break;
            }
            zero_ = digit.zero;
            Add<part>(digit.value);
            p_ += digit.length;
        }
        return p_ != start;
    }

    // A group separator stands only between two digits of the number's script.
    bool TakeGroupSeparator() {
        // A separator of one byte has no other form but beside full-width digits.
        const std::string_view separator = format_->groupSeparator;
        if (separator.size() == 1 && *p_ != separator[0] && zero_ != kFullWidthZero) [[likely]] {
            return false;
        }
        if (const char* const after = GroupSeparatorEnd(p_, end_, separator, zero_)) {
            p_ = after;
            grouped_ = true;
            return true;
        }
        return false;
    }

    bool TakeDecimalSeparator() {
        const std::string_view separator =
            dialect == Dialect::Strict ? std::string_view(format_->decimalSeparator) : ".";
        return Take(separator) || TakeFullWidth(separator);
    }

    // An optional exponent: the letter E in either case, an optional sign, digits of the
    // number's script; whether there is one. An "E" without digits is not part of the number.
    bool TakeExponent() {
        const char* const mantissaEnd = p_;
        Next();
        if (!Take("e") && !Take("E") && !TakeFullWidth("e") && !TakeFullWidth("E")) {
            return false;
        }
        bool negative = false;
        TakeSign(negative);
        if (!Digits<Part::Exponent>()) {
            p_ = mantissaEnd;
            return false;
        }
        point_ += negative ? -exponent_ : exponent_;
        return true;
    }

    const char* const begin_;
    const char* const end_;
    const char* p_;
    const NumberFormat* format_;
    ScannedNumber& number_;       // filled in as the scan goes
    char32_t zero_ = 0;           // the number's script, as the zero of its digits; 0 before one
    std::int64_t count_ = 0;      // significant digits
    std::int64_t point_ = 0;      // integer digits from the first significant, less the zeros
                                  // before it in the fraction, plus the exponent
    std::uint64_t leading_ = 0;   // the first kLeadingDigits significant digits
    std::int64_t exponent_ = 0;   // as written, saturated
    bool nonzeroBeyond_ = false;  // a digit after the kept ones is not zero
    bool fullWidthForms_ = false; // a full-width sign or separator was taken
    bool grouped_ = false;        // a group separator was taken
};

} // namespace

GroupSeparatorStandIns StandInsForGroupSeparator(std::string_view groupSeparator) {
    if (groupSeparator.size() < 2) {
        return {}; // the common "," and "."
    }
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

// The scanner's steps inlined whole, but for the digits beyond ASCII and the group separators.
[[gnu::flatten]] bool ScanStrict(std::string_view text, const NumberFormat& format,
                                 ScannedNumber& number) {
    if (text.size() < 8) {
        return Scanner<Dialect::Strict, true>(text, &format, number).Scan();
    }
    return Scanner<Dialect::Strict, false>(text, &format, number).Scan();
}

[[gnu::flatten]] bool ScanLenient(std::string_view text, ScannedNumber& number) {
    if (text.size() < 8) {
        return Scanner<Dialect::Lenient, true>(text, nullptr, number).Scan();
    }
    return Scanner<Dialect::Lenient, false>(text, nullptr, number).Scan();
}

std::optional<char32_t> NonDigitCharacter(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const CodePoint character = DecodeAt(text.data(), text.data() + text.size());
    if (character.length != text.size() || DigitValueOf(character.value) != ::rental::detail::digit_table::kNoDigit) {
        return std::nullopt;
    }
    return character.value;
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

} // namespace rental::old::detail
