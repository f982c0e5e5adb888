#pragma once

// The windows ask for "MS Sans Serif", which Linux desktops rarely have. Substitutes are
// registered once, before any window is built, so that a family with similar metrics serves.

#include <QStringList>

class QFont;

namespace rental::windows {

/// The installed families tried in order when the requested one is missing.
QStringList SubstituteFamilies();

/// Registers SubstituteFamilies() for the requested family (safe to call more than once).
void RegisterFontSubstitutes();

/// The font of every control: the requested family at 8 points.
QFont ControlFont();

/// The font of the heading: the requested family at 18 points, regular weight.
QFont HeadingFont();

} // namespace rental::windows
