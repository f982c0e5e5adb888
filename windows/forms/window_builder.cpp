#include "windows/forms/window_builder.h"

#include "windows/controls/figure_label.h"
#include "windows/controls/fonts.h"
#include "windows/controls/print_area.h"
#include "windows/controls/text_box.h"
#include "windows/forms/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace rental::windows {

namespace {

const QColor HeadingColour(0, 0, 255);

QLabel* MakeLabel(const ControlRow& row, QWidget& window) {
    const bool figure = row.kind == ControlKind::ResultLabel || row.kind == ControlKind::TotalLabel;
    QLabel* label = figure ? new FigureLabel(&window) : new QLabel(&window);
    label->setText(QString::fromUtf8(row.caption));
    // Plain text: a caption is never read as markup, and an '&' never becomes an access key.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFocusPolicy(Qt::NoFocus);
    if (row.kind == ControlKind::HeadingLabel) {
        label->setFont(HeadingFont());
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, HeadingColour);
        label->setPalette(palette);
    }
    return label;
}

QWidget* MakeControl(const ControlRow& row, QWidget& window) {
    switch (row.kind) {
    case ControlKind::HeadingLabel:
    case ControlKind::Label:
    case ControlKind::ResultLabel:
    case ControlKind::TotalLabel:
        return MakeLabel(row, window);
    case ControlKind::TextBox: {
        auto* box = new TextBox(&window);
        box->setMaxLength(std::numeric_limits<int>::max());
        return box;
    }
    case ControlKind::Button: {
        // "&&" shows a literal '&' instead of making an access key.
        auto* button = new QPushButton(QString::fromUtf8(row.caption).replace('&', "&&"), &window);
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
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

} // namespace

void Controls::Add(QWidget* control) {
    byName_.insert(control->objectName(), control);
}

QWidget* Controls::Find(const char* name) const {
    return byName_.value(QString::fromLatin1(name));
}

void Controls::Missing(const char* name, const char* kind) {
    throw std::logic_error(std::string("the window has no ") + kind + " named " + name +
                           ": check its layout table");
}

QPoint OpeningPosition(const QWidget& window, const WindowRow& windowRow) {
    const int dpi = window.logicalDpiX();
    return {PixelsFromTwips(windowRow.left, dpi), PixelsFromTwips(windowRow.top, dpi)};
}

Controls BuildControls(QWidget& window, const WindowRow& windowRow,
                       std::span<const ControlRow> rows, std::span<const CaptionPair> pairs) {
    window.setObjectName(QString::fromLatin1(windowRow.name));
    window.setWindowTitle(QString::fromUtf8(windowRow.title));
    window.setFont(ControlFont());
    const int dpi = window.logicalDpiX();
    window.resize(PixelsFromTwips(windowRow.clientWidth, dpi),
                  PixelsFromTwips(windowRow.clientHeight, dpi));
    window.move(OpeningPosition(window, windowRow));

    Controls controls;
    std::vector<const ControlRow*> focusOrder;
    for (const ControlRow& row : rows) {
        QWidget* control = MakeControl(row, window);
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(PixelRectFromTwips(row.left, row.top, row.width, row.height, dpi));
        controls.Add(control);
        if (TakesFocus(row.kind)) {
            focusOrder.push_back(&row);
        }
    }

    std::ranges::stable_sort(focusOrder, {}, &ControlRow::tabIndex);
    for (std::size_t i = 1; i < focusOrder.size(); ++i) {
        QWidget::setTabOrder(controls.Get<QWidget>(focusOrder[i - 1]->name),
                             controls.Get<QWidget>(focusOrder[i]->name));
    }
    if (!focusOrder.empty()) {
        controls.Get<QWidget>(focusOrder.front()->name)->setFocus();
    }

    // Every pair is a labelled-by relation. An entry field is named by its caption; a result
    // or total label is named by its own text, the figure a screen reader speaks, and
    // described by its caption.
    for (const CaptionPair& pair : pairs) {
        auto* label = controls.Get<QLabel>(pair.label);
        QWidget* control = controls.Get<QWidget>(pair.control);
        label->setBuddy(control);
        if (qobject_cast<FigureLabel*>(control) != nullptr) {
            control->setAccessibleDescription(label->text());
        } else {
            control->setAccessibleName(label->text());
        }
    }
    return controls;
}

} // namespace rental::windows
