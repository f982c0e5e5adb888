// The baseline for start-up figures: a Qt program that shows one empty widget.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget widget;
    widget.show();
    return QApplication::exec();
}
