#include "windows/controls/figure_label.h"

#include "windows/controls/accessible_factory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace rental::windows {

namespace {

// What screen readers get of a FigureLabel: its name is the figure it shows, exactly (never the
// caption beside it, which Qt would give for an empty label); its description and labelled-by
// relation are that caption.
class FigureLabelAccessible : public QAccessibleWidget {
public:
    explicit FigureLabelAccessible(FigureLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? static_cast<const FigureLabel*>(widget())->text()
                                         : QAccessibleWidget::text(kind);
    }
};

void UpdateToolTip(FigureLabel& label) {
    label.setToolTip(label.FigureFits() ? QString() : label.text());
}

} // namespace

FigureLabel::FigureLabel(QWidget* parent)
    : QLabel(parent) {
    InstallAccessibleInterface<FigureLabel, FigureLabelAccessible>();
    setTextInteractionFlags(Qt::TextSelectableByMouse); // and click focus, outside the Tab order
}

bool FigureLabel::FigureFits() const {
    return QFontMetricsF(font()).horizontalAdvance(text()) <= contentsRect().width();
}

void FigureLabel::paintEvent(QPaintEvent* event) {
    if (FigureFits()) {
        QLabel::paintEvent(event);
        return;
    }
    // Where the whole figure would have started, on one line: a figure has no blank to wrap at.
    const QRect area = contentsRect();
    const QString shortened = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    QPainter painter(this);
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shortened, foregroundRole());
}

void FigureLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    UpdateToolTip(*this);
}

void FigureLabel::contextMenuEvent(QContextMenuEvent* event) {
    const QString copied = hasSelectedText() ? selectedText() : text();
    QMenu menu(this);
    menu.addAction(tr("&Copy"), this, [copied] { QGuiApplication::clipboard()->setText(copied); })
        ->setShortcut(QKeySequence::Copy);
    menu.exec(event->globalPos());
}

void FigureLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        setSelection(0, static_cast<int>(text().size()));
    }
}

void ShowFigure(FigureLabel& label, const QString& figure) {
    // QLabel announces a new text itself; an unchanged one it leaves unsaid.
    const bool unchanged = label.text() == figure;
    label.setText(figure);
    UpdateToolTip(label);
    if (unchanged && QAccessible::isActive()) {
        QAccessibleEvent event(&label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace rental::windows
