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

// The digit at text[at] (at < text.size()) of the set of ten with this zero, its zero being
// the one given; of any set while zero is 0.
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
        // Persian and Arabic-Indic digits have the same values and mostly the same shapes, and
        // keyboards mix them: one set of ten for a number.
        const char32_t twin = zero == U'\u0660' ? U'\u06F0' : zero == U'\u06F0' ? U'\u0660' : 0;
        if (twin == 0 || decoded.value - twin >= 10) {
            return std::nullopt;
        }
        return Digit{zero, static_cast<unsigned>(decoded.value - twin), decoded.length};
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

    [[gnu::always_inline]] std::optional<DecimalText> Scan() {
        SkipBlanks();
        TakeSign(number_.negative);
        bool sawDigit = false;
        const std::size_t integerStart = at_;
        while (true) {
            Next();
            if (DigitRun<Part::Integer>() != 0) {
                sawDigit = true;
            } else if (!sawDigit || !TakeGroupSeparator()) {
                break;
            }
        }
        number_.integerDigits = text_.substr(integerStart, at_ - integerStart);
        if (TakeDecimalSeparator()) {
            const std::size_t fractionStart = at_;
            while (Next(), DigitRun<Part::Fraction>() != 0) {
                sawDigit = true;
            }
            number_.fractionDigits = text_.substr(fractionStart, at_ - fractionStart);
        }
        if (sawDigit) {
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
        if (dialect_.extent == Extent::WholeText) {
            SkipBlanks();
            if (at_ != text_.size()) {
                return std::nullopt;
            }
        }
        number_.point += number_.exponent;
        return number_;
    }

private:
    // Digits and signs lie above ' ', so most characters take one comparison.
    static bool IsBlank(char c) {
        return c <= ' ' && (c == ' ' || c == '\t' || (blanks == Blanks::Anywhere && c == '\n'));
    }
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
        return digits == Digits::AnyScript && (number_.zero == 0 || number_.zero == kFullWidthZero);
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

    void Add(Part part, unsigned value) {
        switch (part) {
        case Part::Integer:
            number_.addIntegerDigit(value);
            break;
        case Part::Fraction:
            number_.addFractionDigit(value);
            break;
        case Part::Exponent:
            number_.exponent = std::min(number_.exponent * 10 + value, kExponentLimit);
            break;
        }
    }

    // The run of the number's digits at the scan's place, each added to the part; how many.
    template <Part part> [[gnu::always_inline]] std::size_t DigitRun() {
        const std::size_t start = at_;
        std::size_t count = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (IsDigit(c)) {
                if constexpr (digits == Digits::AnyScript) {
                    if (number_.zero > U'0') {
                        break; // an ASCII digit in another script's number
                    }
                    number_.zero = U'0';
                }
                Add(part, static_cast<unsigned>(c - '0'));
                ++at_;
            } else if (digits == Digits::Ascii || !IsBeyondAscii(c)) {
                break;
            } else if (const auto digit = ScriptDigitAt(text_, at_, number_.zero)) {
                number_.zero = digit->zero;
                Add(part, digit->value);
                at_ += digit->length;
            } else {
                break;
            }
            ++count;
        }
        if (at_ != start) {
            stop_ = at_;
        }
        return count;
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
        return IsDigit(text_[at]);
    }

    // A group separator stands only between two digits of the number's script.
    bool TakeGroupSeparator() {
        const FullWidthForm fullWidth(dialect_.groupSeparator);
        for (std::string_view form :
             {dialect_.groupSeparator, dialect_.typedGroupSeparator,
              number_.zero == kFullWidthZero ? fullWidth.view() : std::string_view()}) {
            if (StartsWith(text_, at_, form) && DigitOfTheNumberAt(at_ + form.size())) {
                at_ += form.size();
                ++groups_;
                return true;
            }
        }
        return false;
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
        std::size_t count = 0;
        while (Next(), DigitRun<Part::Exponent>() != 0) {
            count = 1;
        }
        if (count == 0) {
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
            for (std::string_view form :
                 {dialect_.groupSeparator, dialect_.typedGroupSeparator, fullWidth.view()}) {
                if (!form.empty() && end >= form.size() &&
                    integer.substr(end - form.size(), form.size()) == form) {
                    return form.size();
                }
            }
            return 0;
        };
        std::size_t group = 0; // from the decimal separator leftwards
        std::size_t digitsInGroup = 0;
        auto sizeOf = [&](std::size_t index) -> unsigned {
            return sizes.empty() ? 0 : sizes[std::min(index, sizes.size() - 1)];
        };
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
    std::size_t at_ = 0;
    std::size_t stop_ = 0; ///< where the scan last found nothing to take
    DecimalText number_;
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

std::optional<Digit> DigitAt(std::string_view text, std::size_t at) {
    return at < text.size() ? ScriptDigitAt(text, at, 0) : std::nullopt;
}

std::span<const char32_t> DigitZeros() {
    return kDigitZeros;
}

std::string_view DigitZerosUnicodeVersion() {
    return kDigitZerosUnicodeVersion;
}

std::string_view TypedGroupSeparator(std::string_view groupSeparator) {
    if (groupSeparator == "\u00A0" || groupSeparator == "\u202F") {
        return " ";
    }
    if (groupSeparator == "\u2019") {
        return "'";
    }
    return {};
}

std::optional<DecimalText> ScanNumber(std::string_view text, const NumberDialect& dialect) {
    if (dialect.blanks == Blanks::Anywhere) {
        return Scanner<Blanks::Anywhere, Digits::Ascii>(text, dialect).Scan();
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
