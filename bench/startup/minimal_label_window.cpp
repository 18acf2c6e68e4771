// A second yardstick of the start-up figures: the least that a Qt Widgets program
// does to show a window with text in it, one label in the default font. Against
// the empty window it shows the cost of starting the font system and loading a font,
// which any window that draws text pays.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Minimal window"));
    window.setWindowTitle(QStringLiteral("Minimal window with a label"));
    window.show();
    return app.exec();
}
