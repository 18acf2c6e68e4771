#include "common/qt_translation.h"
#include "common/wayland.h"
#include "window/tarvik_gui.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    // The launcher starts this program as data/tarvik.exe. Window managers (the
    // instance and class of WM_CLASS), menus and screen readers know it by its name,
    // whatever its file is called; a RESOURCE_NAME of the user's own still wins.
    if (!qEnvironmentVariableIsSet("RESOURCE_NAME"))
        qputenv("RESOURCE_NAME", "tarvik");
    QCoreApplication::setApplicationName(QStringLiteral("tarvik"));
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVIK_DESKTOP_FILE_NAME));
    install_qt_translation(app);
    let_fixed_windows_maximize(app);
    QWidget root;
    TarvikGUI gui(&root);
    root.show();
    return app.exec();
}
