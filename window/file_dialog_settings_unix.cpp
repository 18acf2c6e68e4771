#include "window/file_dialog_settings.h"

#include <QSettings>

FileDialogSettingsGuard::FileDialogSettingsGuard()
{
    // /dev/null is no folder, and no folder can be made under it: QSettings finds no
    // file to read and cannot make one, and says nothing of either. The program has no
    // settings of its own that this would hide.
    for (const QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat })
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

FileDialogSettingsGuard::~FileDialogSettingsGuard() = default;
