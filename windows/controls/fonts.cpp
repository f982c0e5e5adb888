#include "windows/controls/fonts.h"

#include <QFont>
#include <QStringList>

namespace rental::windows {

namespace {

// The family every window asks for.
constexpr QLatin1String RequestedFamily("MS Sans Serif");

QFont RequestedFont(int pointSize) {
    QFont font(RequestedFamily, pointSize, QFont::Normal, false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QStringList SubstituteFamilies() {
    // Arial's metrics (Liberation Sans, Arimo) come closest to the requested family's widths
    // and keep every caption inside its box; Nimbus Sans has Helvetica's, nearly the same.
    // DejaVu Sans is wider and only a last resort.
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
            QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")};
}

void RegisterFontSubstitutes() {
    QFont::removeSubstitutions(RequestedFamily);
    QFont::insertSubstitutions(RequestedFamily, SubstituteFamilies());
}

QFont ControlFont() {
    return RequestedFont(8);
}

QFont HeadingFont() {
    return RequestedFont(18);
}

} // namespace rental::windows
