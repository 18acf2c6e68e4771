#include "window/qt_translation.h"
#include "window/tarvik_gui.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    install_qt_translation(app);
    QWidget root;
    TarvikGUI gui(&root);
    root.show();
    return app.exec();
}
