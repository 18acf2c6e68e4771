#include "keys/key_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#elif defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The byte offset at which valid UTF-8 ends, given the bytes and what a replacing
// decoder made of them: every character before the first invalid sequence came
// from a valid one, so its encoded length tells how far the bytes were good.
[[nodiscard]] qsizetype first_invalid_utf8_offset(QByteArrayView bytes, const QString &decoded)
{
    static constexpr QByteArrayView ENCODED_REPLACEMENT("\xEF\xBF\xBD");
    qsizetype offset = 0;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const char16_t c = decoded.at(i).unicode();
        if (c == QChar::ReplacementCharacter) {
            if (!bytes.sliced(offset).startsWith(ENCODED_REPLACEMENT))
                return offset;
            offset += ENCODED_REPLACEMENT.size();
        } else if (QChar::isHighSurrogate(c)) {
            offset += 4;
            ++i;
        } else {
            offset += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    return offset;
}

[[nodiscard]] KeyFileContent failed_read(const QString &error)
{
    return { false, {}, error };
}

[[nodiscard]] QString not_regular_file(const QString &path)
{
    return QStringLiteral("Wybrana ścieżka nie jest zwykłym plikiem: %1").arg(path);
}

// Why a file too large is refused. `size` is its size, or 0 when it told a size
// within the limit and then gave more bytes (it grew, or it is a file under /proc).
[[nodiscard]] QString too_large(const QString &path, qint64 size)
{
    const QString limit = QString::number(KEY_FILE_MAX_SIZE);
    if (size > KEY_FILE_MAX_SIZE) {
        return QStringLiteral("Plik %1 jest za duży jak na plik klucza: ma %2 B, a plik klucza ma najwyżej %3 B.")
            .arg(path, QString::number(size), limit);
    }
    return QStringLiteral("Plik %1 jest za duży jak na plik klucza: ma ponad %2 B, a plik klucza ma najwyżej tyle.")
        .arg(path, limit);
}

// Whether what stands at the path is neither a regular file nor a folder: a named
// pipe, a socket or a device. On Windows QFileInfo takes a device name (NUL, COM1, in
// any folder and with any extension) for a file; the system tells a device by the
// type of what opens there, without reading or writing it.
[[nodiscard]] bool is_special_file(const QString &path)
{
#if defined(Q_OS_WIN)
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type != FILE_TYPE_DISK;
#else
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
#endif
}

// Opens the save's temporary file. Where the file system makes no anonymous file
// (NFS, FAT: open() with O_TMPFILE fails), Qt's QTemporaryFileEngine creates a named
// "name.XXXXXX" beside the key file instead, for a new key file with the mode 0666
// less the umask, so that any user may read it until its mode is set. Under the
// mask 077 it is the owner's alone from the start; the mask is the process's, and
// is given back at once.
[[nodiscard]] bool open_for_owner_only(QSaveFile &file)
{
#if defined(Q_OS_UNIX)
    const mode_t saved_mask = umask(077);
#endif
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Text);
#if defined(Q_OS_UNIX)
    umask(saved_mask);
#endif
    return opened;
}

// QSaveFile gives no reason when it cannot move its temporary file into place (a
// name too long for the folder, for instance); the system's reason is then in errno.
[[nodiscard]] QString save_error_text(const QSaveFile &file, int commit_errno)
{
    const bool no_reason = file.error() == QFileDevice::RenameError || file.error() == QFileDevice::UnspecifiedError;
    if (no_reason && commit_errno != 0)
        return qt_error_string(commit_errno);
    return file.errorString();
}

// A write that the system stopped part way (at a file size limit) leaves QSaveFile
// without a reason; the system's reason is then in errno, as it is for a full disk.
[[nodiscard]] QString write_error_text(const QSaveFile &file, int write_errno)
{
    return write_errno != 0 ? qt_error_string(write_errno) : file.errorString();
}

// Gives a save up after a failed step: the temporary file goes when `file` does,
// and the file at its name stays as it was.
[[nodiscard]] KeyFileSave abandoned(QSaveFile &file, const QString &reason)
{
    file.cancelWriting();
    return { false, reason };
}

// Hands what the system still holds of the file to the disk, where some errors (a
// failing disk, a full remote file system) surface only then. The system's reason
// for a failure, or the empty text.
[[nodiscard]] QString sync_error(const QSaveFile &file)
{
#if defined(Q_OS_WIN)
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        return qt_error_string(static_cast<int>(GetLastError()));
#elif defined(Q_OS_UNIX)
    // EINVAL: the file takes no sync at all, and its bytes went out with the flush.
    if (fsync(file.handle()) != 0 && errno != EINVAL)
        return qt_error_string(errno);
#endif
    return {};
}

} // namespace

// Anything but a regular file is refused before it is opened: a pipe would block
// the window and a device could fill memory.
KeyFileContent read_key_file(const QString &path)
{
    const QString not_regular = not_regular_file(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return failed_read(not_regular);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed_read(file.errorString());
    if (file.isSequential())
        return failed_read(not_regular);
    // A file too large is refused by its size, before anything is read, and the read
    // takes one byte more than a key file may have, so that a file that grows in
    // between (or that tells no size, as under /proc) is not read whole either.
    if (file.size() > KEY_FILE_MAX_SIZE)
        return failed_read(too_large(path, file.size()));
    const QByteArray bytes = file.read(KEY_FILE_MAX_SIZE + 1);
    if (file.error() != QFileDevice::NoError)
        return failed_read(file.errorString());
    if (bytes.size() > KEY_FILE_MAX_SIZE)
        return failed_read(too_large(path, file.size() > KEY_FILE_MAX_SIZE ? file.size() : 0));
    file.close();

    // Stateless, so that a sequence cut off at the end is an error too. The decoder
    // keeps a byte-order mark, so that the place of a bad byte counts every byte.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return failed_read(
            QStringLiteral("Plik nie jest poprawnym tekstem UTF-8: pierwszy błędny bajt na pozycji %1 (licząc od 0).")
                .arg(first_invalid_utf8_offset(bytes, text)));
    }
    // An editor's byte-order mark would hide the keyword of the first line. It marks
    // the file, not the text: one at the very start goes, any other is a character.
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return { true, text, {} };
}

// The key file is replaced whole on commit, or stays as it was; Text mode writes
// the platform's line ends.
KeyFileSave write_key_file(const QString &path, const QString &text)
{
    // QSaveFile moves its file over whatever stands at the name, and gives it that
    // thing's mode: a named pipe, a socket or a device would become a file holding
    // the key. A folder QSaveFile refuses itself. A link to a file stays a link:
    // QSaveFile writes the file that it leads to, a link to anything else is refused.
    if (is_special_file(path))
        return { false, not_regular_file(path) };
    // An existing file keeps its mode: QSaveFile gives it to the file that replaces it.
    const bool replacing = QFileInfo::exists(path);
    QSaveFile file(path);
    errno = 0;
    if (!open_for_owner_only(file))
        return { false, save_error_text(file, errno) };
    // A key is a secret: a new key file is for its owner alone, before it holds the key.
    if (!replacing && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return abandoned(file, file.errorString());

    // QSaveFile::commit() overlooks a write that fails in its own final flush (a full
    // disk, a file size limit) and then puts the empty or cut file in place of the
    // key file: every byte must be out, and on the disk, before the commit.
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return abandoned(file, write_error_text(file, errno));
    const QString unsynced = sync_error(file);
    if (!unsynced.isEmpty())
        return abandoned(file, unsynced);
    errno = 0;
    if (!file.commit())
        return { false, save_error_text(file, errno) };
    return { true, {} };
}
