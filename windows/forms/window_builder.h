#pragma once

// Builds a window from its layout table: every control is made, named, placed and given
// its caption in one loop, so that the table in each window's .cpp file is the only place
// where coordinates live.

#include <QHash>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <span>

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

/// Names, titles, places and sizes the window, builds its controls in the table's order and
/// chains those that take the focus by their tab indexes, and makes each caption the label of
/// its paired control for assistive technology: the name of an entry field, the description
/// of a result or total label (whose name is its figure).
Controls BuildControls(QWidget& window, const WindowRow& windowRow,
                       std::span<const ControlRow> rows, std::span<const CaptionPair> pairs);

/// The opening position of the window's top-left corner in pixels for the window's DPI.
QPoint OpeningPosition(const QWidget& window, const WindowRow& windowRow);

} // namespace rental::windows
