#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One value of a registry key, as the registry holds it.
struct RegistryValue
{
    QString name;
    quint32 type = 0;
    QByteArray data;
};

// Qt's file dialog keeps what it showed in the user's settings of "QtProject", group
// FileDialog: QFileDialog's constructor reads the last folder, the folder history and
// the sidebar's places from there, and its destructor writes them back (on Linux into
// ~/.config/QtProject.conf, on Windows into the registry, also for Windows' own
// dialog), with no option to leave them. A record of the folders where key files are
// is not to outlast the program, so each key file dialog lives inside one of these:
// - on Unix, from the first one on, the user settings of this process lie where no
//   file can be: QSettings reads nothing there and cannot write;
// - on Windows, where QSettings::setPath does not move the registry, the FileDialog
//   key is put back as it was once the dialog is gone: its values exactly, or no key
//   at all, with the keys above it that were not there either.
// Other programs' settings beside the group stay as they are.
class FileDialogSettingsGuard
{
public:
    FileDialogSettingsGuard();
    ~FileDialogSettingsGuard();
    FileDialogSettingsGuard(const FileDialogSettingsGuard &) = delete;
    FileDialogSettingsGuard &operator=(const FileDialogSettingsGuard &) = delete;

    // Windows: how many of the keys Software\QtProject, its OrganizationDefaults and
    // their FileDialog were there before the dialog, and the values of FileDialog.
    int keys_before = 0;
    QList<RegistryValue> values_before;
};
