// The baselines for start-up figures: a Qt program that shows one empty widget, or, given a
// text, one line of it (any window with text pays for loading the font set). With --button it
// also has a focused push button whose click does nothing: the floor of a step's stall.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool button = arguments.removeAll(QStringLiteral("--button")) > 0;
    QWidget widget;
    if (!arguments.isEmpty()) {
        auto* line = new QLabel(arguments.first(), &widget);
        line->move(10, 10);
    }
    if (button) {
        auto* push = new QPushButton(QStringLiteral("OK"), &widget);
        push->move(10, 40);
        QObject::connect(push, &QPushButton::clicked, [] {});
        push->setFocus();
    }
    widget.show();
    return QApplication::exec();
}
