#include "windows/controls/fonts.h"

#include <QFont>
#include <QStringList>

namespace rental::windows {

QStringList SubstituteFamilies() {
    // Arial's metrics (Liberation Sans, Arimo) come closest to the requested family's widths
    // and keep every caption inside its box; Nimbus Sans has Helvetica's, nearly the same.
    // DejaVu Sans is wider and only a last resort.
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
            QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")};
}

void RegisterFontSubstitutes() {
    const QString family = QString::fromLatin1(RequestedFamily);
    QFont::removeSubstitutions(family);
    QFont::insertSubstitutions(family, SubstituteFamilies());
}

namespace {
QFont RequestedFont(int pointSize) {
    QFont font(QString::fromLatin1(RequestedFamily), pointSize, QFont::Normal, false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
} // namespace

QFont ControlFont() {
    return RequestedFont(8);
}

QFont HeadingFont() {
    return RequestedFont(18);
}

} // namespace rental::windows
