#pragma once

#include <QString>
#include <QtGlobal>

// The largest key file that is read, 1 MiB. A key text is a few dozen bytes: this is
// ten thousand times that, so that a key kept in a longer note still loads, and it is
// read in milliseconds. A larger file is no key file, and reading it whole (a disk
// image, say) would freeze the window and could take the program down.
inline constexpr qint64 KEY_FILE_MAX_SIZE = qint64(1024) * 1024;

// A key file read whole as strict UTF-8: its text, or the user's description of why not.
struct KeyFileContent
{
    bool ok = false;
    QString text; // the decoded file when ok, without a byte-order mark at its start
    QString error; // the description of the failure otherwise
};

// A key file written: whether it was, and the user's description of why not.
struct KeyFileSave
{
    bool ok = false;
    QString error;
};

// Reads the whole file at `path` as UTF-8. Anything but a regular file is refused,
// and so is a file larger than KEY_FILE_MAX_SIZE, before it is read.
[[nodiscard]] KeyFileContent read_key_file(const QString &path);

// Writes `text` as UTF-8 with the platform's line ends into the file at `path`,
// which is created or replaced whole; a new one, and its temporary file, only its
// owner may read. Anything at `path` but a regular file (or a link to one) is refused.
[[nodiscard]] KeyFileSave write_key_file(const QString &path, const QString &text);
