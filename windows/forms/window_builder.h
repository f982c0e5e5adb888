#pragma once

// A window built from its layout table, the only place where its coordinates live. They are
// kept in twips (1/1440 inch) and turned into pixels through the window's logical DPI, so that
// layouts keep their proportions beside fonts given in points on any screen; where its whole
// frame cannot fit its screen, the window is laid out smaller by one factor.

#include <QRect>
#include <QSize>
#include <QWidget>
#include <span>
#include <stdexcept>
#include <string>

namespace rental::windows {

enum class ControlKind { HeadingLabel, Label, TextBox, FigureLabel, Button, PrintArea };

/// One row of a window's layout: position and size in twips inside the client area. A Label is
/// the caption of the control in the row after it.
struct ControlRow {
    const char* name;
    ControlKind kind;
    const char* caption;
    int left;
    int top;
    int width;
    int height;
    int tabIndex;
};

/// A window's name, title, opening position of its top-left corner and client size, in twips.
struct WindowRow {
    const char* name;
    const char* title;
    int left;
    int top;
    int clientWidth;
    int clientHeight;
};

/// Pixels for a length in twips at the given logical DPI, laid out smaller by shrink (1: as
/// given), rounded to the nearest pixel, half away from zero: 15 twips are 1 pixel at 96 DPI.
int PixelsFromTwips(int twips, int logicalDpi, double shrink = 1.0);

/// A rectangle in twips as pixels at the given logical DPI, laid out smaller by shrink.
QRect PixelRectFromTwips(int left, int top, int width, int height, int logicalDpi,
                         double shrink = 1.0);

/// The window's control of this name and kind. A name that is missing or of another kind
/// raises std::logic_error while the window is built, never a null pointer at a later click.
template <class Control> Control* ControlOf(const QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (control == nullptr) {
        throw std::logic_error(std::string("the window has no ") +
                               Control::staticMetaObject.className() + " named " + name +
                               ": check its layout table");
    }
    return control;
}

/// The smallest shrink factor a window is laid out at, however little room its screen has:
/// below it no text could be read anyway, and a bogus area never makes fonts vanish.
inline constexpr double SmallestShrink = 0.25;

/// The factor by which a window whose client area measures clientTwips is laid out smaller so
/// that its client area fits room (logical pixels): 1 where it fits as it is or where room is
/// unknown (empty), otherwise the largest factor at which it fits, at least SmallestShrink.
double ShrinkFactor(QSize clientTwips, int logicalDpi, QSize room);

/// Names and titles the window, builds its controls in the table's order, chains those that
/// take the focus by their tab indexes, and makes each caption the label of its control for
/// assistive technology: the name of an entry field, the description of a result or total label
/// (whose name is its figure). Then lays it out to fit its screen and holds it at its opening
/// position (FixedWindowPosition), beside the window given, laid out anew whenever its room
/// changes the shrink factor.
void BuildWindow(QWidget& window, const WindowRow& windowRow, std::span<const ControlRow> rows,
                 const QWidget* beside = nullptr);

} // namespace rental::windows
