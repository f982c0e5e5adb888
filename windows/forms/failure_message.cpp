#include "windows/forms/failure_message.h"

#include "arith/invoice.h"
#include "windows/controls/typed_text.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace rental::windows {

namespace {

// The largest amount the ledger keeps, written as the clerk's locale writes amounts.
QString LargestAmount() {
    return QString::fromUtf8(TextFromMoney(Money{std::numeric_limits<std::int64_t>::max()}));
}

// A typed text as a message quotes it: short enough to read, on one line (the line breaks and
// tabs of pasted cells as the symbols ↵ and ⇥, a CR LF as one), and isolated so that it cannot
// reorder the message's own words.
QString Quoted(const QString& typed) {
    constexpr qsizetype kLongest = 40;
    // Enough of the text for kLongest characters however many CR LFs it holds.
    QString oneLine = typed.left(2 * kLongest + 1);
    oneLine.replace(QStringLiteral("\r\n"), QChar(0x21B5))
        .replace(u'\r', QChar(0x21B5))
        .replace(u'\n', QChar(0x21B5))
        .replace(u'\t', QChar(0x21E5));
    QString shown = HeadOf(oneLine, kLongest).toString();
    if (shown.size() < oneLine.size()) {
        shown += QChar(0x2026); // …
    }
    return Isolated(shown);
}

// Whether the format groups digits with a space, for which either no-break space stands.
bool GroupsWithASpace(const NumberFormat& format) {
    const QString group = QString::fromUtf8(format.groupSeparator);
    return group == u" " || group == u"\u00A0" || group == u"\u202F";
}

// The characters that cannot be seen and are no part of a number, in the clerk's words.
struct Invisible {
    char16_t character;
    const char* words;
    bool groupsDigits = false; // a no-break space, which groups digits where a space does
};
constexpr Invisible kInvisibles[] = {
    {u'\t', "a tab"},
    {u'\n', "a line break"},
    {u'\r', "a line break"},
    {u'\u00A0', "a no-break space", true},
    {u'\u202F', "a narrow no-break space", true},
    {u'\u2007', "a figure space"},
    {u'\u200B', "a zero-width space"},
    {u'\u2060', "a zero-width no-break space"},
    {u'\uFEFF', "a zero-width no-break space"},
};

// The words for the first invisible character in the text (a no-break space only where
// no-break spaces do not group digits); empty where there is none.
QString InvisibleCharacterIn(const QString& text, bool groupsWithASpace) {
    for (const QChar c : text) {
        for (const Invisible& invisible : kInvisibles) {
            if (c == invisible.character && !(invisible.groupsDigits && groupsWithASpace)) {
                return QString::fromLatin1(invisible.words);
            }
        }
    }
    return {};
}

bool Reads(const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (const ConversionFailure&) {
        return false;
    }
}

// What separates the pasted cells of a text that holds several: a tab or a line break.
QString CellSeparatorIn(const QString& text) {
    const auto first =
        std::ranges::find_if(text, [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; });
    return first != text.end() && *first == u'\t' ? QStringLiteral("a tab")
                                                  : QStringLiteral("a line break");
}

// Whether a refused days text is a number written with "." or "," as its decimal separator
// ("2.5" where decimals are written "2,5" or "2٫5").
bool ReadsWithAnotherDecimalSeparator(const std::string& days) {
    const NumberFormat point{".", ",", {3}};
    const NumberFormat comma{",", ".", {3}};
    return Reads([&] { NumberFromTextStrict(days, point); }) ||
           Reads([&] { NumberFromTextStrict(days, comma); });
}

// A refused reading written with this desktop's decimal separator, as readings take it: with a
// point ("12000,5" as "12000.5"); empty where that would not be read either.
QString WithAPointForAFraction(const std::string& reading, const NumberFormat& format) {
    const std::string& separator = format.decimalSeparator;
    const std::size_t at = reading.find(separator);
    if (separator == "." || at == std::string::npos ||
        reading.find(separator, at + separator.size()) != std::string::npos) {
        return {};
    }
    const std::string withPoint =
        reading.substr(0, at) + '.' + reading.substr(at + separator.size());
    return Reads([&] { NumberFromTextLenientWhole(withPoint, format); })
               ? QString::fromUtf8(withPoint)
               : QString();
}

// clang-format off
constexpr FigureOnScreen kFigures[] = {
    // In the order of rental::Figure.
    {"txtDaysRented",        "Days rented"},
    {"txtOdometerStart",     "odometer readings"},
    {"txtOdometerStart",     "odometer beginning reading"},
    {"txtOdometerEnd",       "odometer ending reading"},
    {"lblDailyCharge",       "daily charge"},
    {"lblMileageCharge",     "mileage charge"},
    {"lblTotalRentalCharge", "total rental charge"},
    {nullptr,                "total daily rental income"},
    {nullptr,                "total mileage income"},
    {nullptr,                "total rental income"},
};
// clang-format on
static_assert(std::size(kFigures) == static_cast<std::size_t>(Figure::RentalIncome) + 1);

QString WordsOf(Figure figure) {
    return QString::fromLatin1(OnScreen(figure).words);
}

} // namespace

const FigureOnScreen& OnScreen(Figure figure) {
    return kFigures[static_cast<std::size_t>(figure)];
}

QString FailureMessage(const InvoiceFailure& invoice, const QString& faultyText,
                       const NumberFormat& format) {
    const bool overflow = invoice.kind() == ConversionFailure::Kind::Overflow;
    switch (invoice.figure()) {
    case Figure::DaysRented: {
        const std::string days(FigureOfCell(faultyText.toStdString()));
        const QString typed = QString::fromUtf8(days);
        const QString name = WordsOf(Figure::DaysRented);
        const QString howToType = QStringLiteral("Type the number of days, for example 3.");
        if (HoldsSeveralCells(days)) {
            return QStringLiteral("%1 \"%2\" holds more than one number, separated by %3. Type "
                                  "one number of days, for example 3.")
                .arg(name, Quoted(typed), CellSeparatorIn(typed));
        }
        if (overflow) {
            return QStringLiteral("%1 is too large to calculate with exactly. %2")
                .arg(name, howToType);
        }
        if (days.empty()) {
            return QStringLiteral("%1 is empty. %2").arg(name, howToType);
        }
        if (const QString invisible = InvisibleCharacterIn(typed, GroupsWithASpace(format));
            !invisible.isEmpty()) {
            return QStringLiteral("%1 \"%2\" holds %3, which is no part of a number. %4")
                .arg(name, Quoted(typed), invisible, howToType);
        }
        QString message = QStringLiteral("%1 is not a number. %2").arg(name, howToType);
        if (ReadsWithAnotherDecimalSeparator(days)) {
            // Where it is written with this desktop's separator.
            message += QStringLiteral(" For two and a half days type 2") +
                       QString::fromUtf8(format.decimalSeparator) + QStringLiteral("5.");
        }
        return message;
    }
    case Figure::BeginningReading:
    case Figure::EndingReading: {
        const std::string reading(FigureOfCell(faultyText.toStdString()));
        const QString typed = QString::fromUtf8(reading);
        const QString named =
            QStringLiteral("The %1 \"%2\"").arg(WordsOf(invoice.figure()), Quoted(typed));
        const QString howToType =
            QStringLiteral("Type the reading in digits only, for example 12000.");
        if (HoldsSeveralCells(reading)) {
            return named + QStringLiteral(" holds more than one number, separated by %1. Type one "
                                          "reading, for example 12000.")
                               .arg(CellSeparatorIn(typed));
        }
        if (overflow) {
            return named + QStringLiteral(" is too large to calculate with exactly. ") + howToType;
        }
        // Readings take no digit groups: a no-break space is never one there.
        if (const QString invisible = InvisibleCharacterIn(typed, false); !invisible.isEmpty()) {
            return named +
                   QStringLiteral(" holds %1, which is no part of a number. ").arg(invisible) +
                   howToType;
        }
        QString message = named + QStringLiteral(" is not a plain number. ") + howToType;
        if (const QString withPoint = WithAPointForAFraction(reading, format);
            !withPoint.isEmpty()) {
            message += QStringLiteral(" Readings take a point for a fraction: type %1.")
                           .arg(Quoted(withPoint));
        }
        return message;
    }
    case Figure::OdometerReadings: // never a failing step's: the typed figure behind a charge
    case Figure::DailyCharge:
    case Figure::MileageCharge:
    case Figure::TotalRentalCharge:
        // Only recording reads a charge: calculating fails on a typed figure or not at all.
        if (overflow) {
            return QStringLiteral("The %1 is too large: the largest amount that can be recorded "
                                  "is %2. Check the days rented and the odometer readings, then "
                                  "press Calculate again.")
                .arg(WordsOf(invoice.figure()), LargestAmount());
        }
        if (faultyText.isEmpty()) {
            return QStringLiteral(
                "There is no calculated invoice to record yet. Press Calculate first.");
        }
        return QStringLiteral("The %1 shown, \"%2\", is not an amount. Press Calculate to work "
                              "out the invoice again.")
            .arg(WordsOf(invoice.figure()), faultyText);
    case Figure::DailyRentalIncome:
    case Figure::MileageIncome:
    case Figure::RentalIncome:
        return QStringLiteral("The %1 would go beyond the largest amount that can be kept (%2), "
                              "so this invoice was not recorded. Check its figures and press "
                              "Calculate again.")
            .arg(WordsOf(invoice.figure()), LargestAmount());
    }
    return {};
}

} // namespace rental::windows
