#pragma once

// A text colour kept readable on whatever colour scheme the desktop has: the colour asked for
// where it has enough contrast (WCAG's) against the background, else the nearest of its hue.

#include <QColor>

class QWidget;

namespace rental::windows {

/// The contrast WCAG asks of normal text.
inline constexpr double ReadableContrast = 4.5;

/// WCAG's contrast ratio of two colours, from 1 to 21, the same either way round.
double ContrastRatio(const QColor& first, const QColor& second);

/// The wanted colour where it has at least minimum contrast against the background; otherwise
/// the colour of its hue nearest to it that has, lightened towards white or darkened towards
/// black (lightened where both are as near); where none has, the one with the most contrast.
QColor ReadableColour(const QColor& wanted, const QColor& background,
                      double minimum = ReadableContrast);

/// Draws the widget's text (its WindowText) in the wanted colour, or in the readable colour of
/// its hue against its background (its Window colour, the window's behind a label), in each
/// colour group, and again whenever its palette changes: a new colour scheme while it runs.
void KeepTextReadable(QWidget& widget, const QColor& wanted);

} // namespace rental::windows
