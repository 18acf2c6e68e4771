/*
 * Sets up the Qt application, shows the launcher window and runs the event loop.
 */
#include "common/qt_translation.h"
#include "common/wayland.h"
#include "launcher/launcher.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVIK_DESKTOP_FILE_NAME));
    install_qt_translation(app);
    let_fixed_windows_maximize(app);
    // Declared after app, so its widgets are destroyed while the application still exists.
    Launcher launcher;
    launcher.root->show();
    return app.exec();
}
