#include "window/key_dialog_folder.h"

#include "keys/dialog_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString key_dialog_folder()
{
    return key_dialog_folder({
        .working = QDir::currentPath(),
        .program = QCoreApplication::applicationDirPath(),
        // The launcher's file name tells its folder, where the program lies in data/.
        .launcher_file_name = QStringLiteral(TARVIK_LAUNCHER_FILE_NAME),
        .documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        .home = QDir::homePath(),
    });
}
