#include "windows/forms/window_builder.h"

#include "windows/controls/accessible_factory.h"
#include "windows/controls/figure_label.h"
#include "windows/controls/fonts.h"
#include "windows/controls/print_area.h"
#include "windows/controls/push_button_accessible.h"
#include "windows/controls/readable_colour.h"
#include "windows/controls/text_box.h"
#include "windows/desktop/fixed_window_position.h"

#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace rental::windows {

namespace {

QLabel* MakeLabel(const ControlRow& row, QWidget& window) {
    const bool figure = row.kind == ControlKind::FigureLabel;
    QLabel* label = figure ? new FigureLabel(&window) : new QLabel(&window);
    label->setText(QString::fromUtf8(row.caption));
    // Plain text: a caption is never read as markup, and an '&' never becomes an access key.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (!figure) {
        label->setFocusPolicy(Qt::NoFocus); // a figure takes the focus of a click, to be copied
    }
    if (row.kind == ControlKind::HeadingLabel) {
        label->setFont(HeadingFont());
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Blue where it reads; on a dark or high-contrast scheme the blue that does.
        KeepTextReadable(*label, QColor(0, 0, 255));
    }
    return label;
}

QWidget* MakeControl(const ControlRow& row, QWidget& window) {
    switch (row.kind) {
    case ControlKind::HeadingLabel:
    case ControlKind::Label:
    case ControlKind::FigureLabel:
        return MakeLabel(row, window);
    case ControlKind::TextBox: {
        auto* box = new TextBox(&window);
        box->setMaxLength(std::numeric_limits<int>::max());
        return box;
    }
    case ControlKind::Button: {
        // Every push button of the program, the failure message's too, answers a screen
        // reader's Press at once.
        InstallAccessibleInterface<QPushButton, PushButtonAccessible>();
        // "&&" shows a literal '&' instead of making an access key. Outside a dialog a button is
        // never a default one, which Enter would press.
        return new QPushButton(QString::fromUtf8(row.caption).replace('&', "&&"), &window);
    }
    case ControlKind::PrintArea:
        return new PrintArea(&window);
    }
    return nullptr;
}

bool TakesFocus(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::Button ||
           kind == ControlKind::PrintArea;
}

// The font laid out smaller by the shrink factor; the font itself at 1.
QFont ShrunkFont(QFont font, double shrink) {
    if (shrink != 1.0) {
        font.setPointSizeF(font.pointSizeF() * shrink);
    }
    return font;
}

// Places and sizes every control from the table at the shrink factor, the fonts (the window's,
// the heading's) shrunk by it too; gives the client size at that factor, in logical pixels.
QSize LayOut(QWidget& window, const WindowRow& windowRow, std::span<const ControlRow> rows,
             double shrink) {
    const int dpi = window.logicalDpiX();
    // Set only where it changes: a new font on the window goes out to every control.
    const QFont font = ShrunkFont(ControlFont(), shrink);
    if (window.font() != font) {
        window.setFont(font);
    }
    for (const ControlRow& row : rows) {
        auto* control = ControlOf<QWidget>(window, row.name);
        control->setGeometry(
            PixelRectFromTwips(row.left, row.top, row.width, row.height, dpi, shrink));
        if (row.kind == ControlKind::HeadingLabel) {
            control->setFont(ShrunkFont(HeadingFont(), shrink));
        }
    }
    return {PixelsFromTwips(windowRow.clientWidth, dpi, shrink),
            PixelsFromTwips(windowRow.clientHeight, dpi, shrink)};
}

void BuildControls(QWidget& window, const WindowRow& windowRow, std::span<const ControlRow> rows) {
    window.setObjectName(QString::fromLatin1(windowRow.name));
    window.setWindowTitle(QString::fromUtf8(windowRow.title));
    window.setFont(ControlFont()); // before the controls, which take it as they are made

    std::vector<const ControlRow*> focusOrder;
    for (const ControlRow& row : rows) {
        MakeControl(row, window)->setObjectName(QString::fromLatin1(row.name));
        if (TakesFocus(row.kind)) {
            focusOrder.push_back(&row);
        }
    }

    std::ranges::stable_sort(focusOrder, {}, &ControlRow::tabIndex);
    for (std::size_t i = 1; i < focusOrder.size(); ++i) {
        QWidget::setTabOrder(ControlOf<QWidget>(window, focusOrder[i - 1]->name),
                             ControlOf<QWidget>(window, focusOrder[i]->name));
    }
    if (!focusOrder.empty()) {
        ControlOf<QWidget>(window, focusOrder.front()->name)->setFocus();
    }

    // A caption and the control after it are a labelled-by relation. An entry field is named by
    // its caption; a result or total label is named by its own text, the figure a screen reader
    // speaks, and described by its caption.
    for (auto row = rows.begin(); row + 1 < rows.end(); ++row) {
        if (row->kind != ControlKind::Label) {
            continue;
        }
        auto* label = ControlOf<QLabel>(window, row->name);
        QWidget* control = ControlOf<QWidget>(window, (row + 1)->name);
        label->setBuddy(control);
        if (qobject_cast<FigureLabel*>(control) != nullptr) {
            control->setAccessibleDescription(label->text());
        } else {
            control->setAccessibleName(label->text());
        }
    }
}

} // namespace

int PixelsFromTwips(int twips, int logicalDpi, double shrink) {
    // At shrink 1 the product is exact, and so is a half pixel: the rounding is as in integers.
    return static_cast<int>(std::round(twips * static_cast<double>(logicalDpi) * shrink / 1440));
}

QRect PixelRectFromTwips(int left, int top, int width, int height, int logicalDpi, double shrink) {
    // Edges are converted, not sizes, so that neighbouring controls never overlap by rounding.
    const int x = PixelsFromTwips(left, logicalDpi, shrink);
    const int y = PixelsFromTwips(top, logicalDpi, shrink);
    return QRect(x, y, PixelsFromTwips(left + width, logicalDpi, shrink) - x,
                 PixelsFromTwips(top + height, logicalDpi, shrink) - y);
}

double ShrinkFactor(QSize clientTwips, int logicalDpi, QSize room) {
    if (room.isEmpty()) {
        return 1.0;
    }
    // The client's exact size in pixels, before any rounding: the shrunk size then rounds to
    // the room itself on the tighter axis.
    const double width = clientTwips.width() * static_cast<double>(logicalDpi) / 1440.0;
    const double height = clientTwips.height() * static_cast<double>(logicalDpi) / 1440.0;
    const double shrink = std::min({1.0, room.width() / width, room.height() / height});
    return std::max(shrink, SmallestShrink);
}

void BuildWindow(QWidget& window, const WindowRow& windowRow, std::span<const ControlRow> rows,
                 const QWidget* beside) {
    BuildControls(window, windowRow, rows);
    const int dpi = window.logicalDpiX();
    const QPoint opening(PixelsFromTwips(windowRow.left, dpi), PixelsFromTwips(windowRow.top, dpi));
    window.move(opening);
    auto* position = new FixedWindowPosition(window, opening, beside);
    // The screen's room is known before the window is shown; the frame, before the window
    // manager announces it, as another window of the program has it (none for the first). Laid
    // out anew only where the room changes the factor: at most once more when the frame is
    // announced.
    auto fit = [&window, &windowRow, rows, position, laidOutAt = 0.0]() mutable {
        const double shrink = ShrinkFactor(QSize(windowRow.clientWidth, windowRow.clientHeight),
                                           window.logicalDpiX(), position->ClientRoom());
        if (shrink != laidOutAt) {
            laidOutAt = shrink;
            position->SetClientSize(LayOut(window, windowRow, rows, shrink));
        }
    };
    fit();
    // The connection keeps a copy of fit, with the factor it laid the window out at.
    QObject::connect(position, &FixedWindowPosition::RoomChanged, position, fit);
}

} // namespace rental::windows
