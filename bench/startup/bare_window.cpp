// The baselines for start-up figures: a Qt program that shows one empty widget, or, given a
// text, one line of it (any window with text pays for loading the font set).

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget widget;
    if (argc > 1) {
        auto* line = new QLabel(QString::fromLocal8Bit(argv[1]), &widget);
        line->move(10, 10);
    }
    widget.show();
    return QApplication::exec();
}
