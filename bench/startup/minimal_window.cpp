// The yardstick of the start-up figures: the least that a Qt Widgets program does to
// show a window, one empty QWidget.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.show();
    return app.exec();
}
