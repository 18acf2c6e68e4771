#include "keys/dialog_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// Whether the folder is the program's own: where it was installed, which a user
// may not write and which its uninstaller removes without what was saved there.
// QFileInfo compares canonical paths, without regard to case where the system has none.
[[nodiscard]] bool is_program_folder(const QFileInfo &folder, const QString &program, const QString &launcher_file_name)
{
    const QFileInfo program_folder(program);
    if (folder == program_folder)
        return true;
    // The launcher starts the program as data/tarvik.exe from its own folder.
    const QString canonical = program_folder.canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    const QDir launcher_folder = QFileInfo(canonical).dir();
    return QFileInfo(launcher_folder.filePath(QStringLiteral("data"))) == program_folder
        && QFileInfo(launcher_folder.filePath(launcher_file_name)).isFile()
        && folder == QFileInfo(launcher_folder.path());
}

// Asked of the system by making a file, since permissions alone do not tell (access
// lists on Windows, read-only mounts). The file goes with the probe.
[[nodiscard]] bool can_make_files_in(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tarvik-XXXXXX")));
    return probe.open();
}

} // namespace

QString key_dialog_folder(const KeyDialogPlaces &places)
{
    const QFileInfo folder(places.working);
    if (folder.isDir() && !is_program_folder(folder, places.program, places.launcher_file_name)
        && can_make_files_in(places.working))
        return places.working;
    return QFileInfo(places.documents).isDir() ? places.documents : places.home;
}
