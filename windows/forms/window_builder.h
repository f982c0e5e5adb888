#pragma once

// Builds a window from its layout table: every control is made, named, placed and given
// its caption in one loop, so that the table in each window's .cpp file is the only place
// where coordinates live. Where the window's whole frame cannot fit the available area of its
// screen, the table is laid out smaller: every position, size and font by one shrink factor,
// just enough that it fits, through the one conversion of twips to pixels.

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <span>
#include <vector>

namespace rental::windows {

enum class ControlKind { HeadingLabel, Label, TextBox, ResultLabel, TotalLabel, Button, PrintArea };

/// One row of a window's layout: position and size in twips inside the client area.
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

/// A caption and the control it names for assistive technology.
struct CaptionPair {
    const char* label;
    const char* control;
};

/// The controls of one window, by object name.
class Controls {
public:
    void Add(QWidget* control);

    /// The control with this name and kind. A name that is missing or of another kind raises
    /// std::logic_error while the window is built, never a null pointer at a later click.
    template <class Control> Control* Get(const char* name) const {
        auto* control = qobject_cast<Control*>(Find(name));
        if (control == nullptr) {
            Missing(name, Control::staticMetaObject.className());
        }
        return control;
    }

private:
    QWidget* Find(const char* name) const;
    [[noreturn]] static void Missing(const char* name, const char* kind);

    QHash<QString, QWidget*> byName_;
};

/// The smallest shrink factor a window is laid out at, however little room its screen has:
/// below it no text could be read anyway, and a bogus area never makes fonts vanish.
inline constexpr double SmallestShrink = 0.25;

/// The factor by which a window whose client area measures clientTwips is laid out smaller so
/// that its client area fits room (logical pixels): 1 where it fits as it is or where room is
/// unknown (empty), otherwise the largest factor at which it fits, at least SmallestShrink.
double ShrinkFactor(QSize clientTwips, int logicalDpi, QSize room);

/// The font laid out smaller by the shrink factor; the font itself at 1.
QFont ShrunkFont(const QFont& font, double shrink);

/// A window's controls placed and sized from its table at one shrink factor, and the fonts
/// (the window's, the heading's) shrunk by the same factor.
class WindowLayout : public QObject {
    Q_OBJECT

public:
    /// The window's layout from its table; the rows must outlive the window. Nothing is laid
    /// out before the first Fit().
    WindowLayout(QWidget& window, const WindowRow& windowRow, std::span<const ControlRow> rows,
                 const Controls& controls);

    /// Lays the window's controls out at the shrink factor that fits its client area into room
    /// (see ShrinkFactor); false where they were laid out at that factor already.
    bool Fit(QSize room);

    /// The client size at that factor, in logical pixels.
    QSize ClientSize() const;

private:
    void LayOut();

    QWidget& window_;
    const WindowRow& windowRow_;
    std::span<const ControlRow> rows_;
    std::vector<QWidget*> controls_; // in the order of rows_
    double shrink_ = 1.0;
    bool laidOut_ = false;
};

/// Names and titles the window, builds its controls in the table's order and chains those
/// that take the focus by their tab indexes, and makes each caption the label of its paired
/// control for assistive technology: the name of an entry field, the description of a result
/// or total label (whose name is its figure). Then lays it out to fit its screen and holds it
/// at its opening position (FixedWindowPosition), beside the window given, laid out anew
/// whenever its room changes: smaller where the whole frame would not fit, as its table says
/// where it does.
Controls BuildWindow(QWidget& window, const WindowRow& windowRow, std::span<const ControlRow> rows,
                     std::span<const CaptionPair> pairs, const QWidget* beside = nullptr);

/// The opening position of the window's top-left corner in pixels for the window's DPI.
QPoint OpeningPosition(const QWidget& window, const WindowRow& windowRow);

} // namespace rental::windows
