#include "window/qt_translation.h"
#include "window/tarvik_gui.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVIK_DESKTOP_FILE_NAME));
    install_qt_translation(app);
    QWidget root;
    TarvikGUI gui(&root);
    root.show();
    return app.exec();
}
