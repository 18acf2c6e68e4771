#pragma once

#include <QString>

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

// Reads the whole file at `path` as UTF-8. Anything but a regular file is refused.
[[nodiscard]] KeyFileContent read_key_file(const QString &path);

// Writes `text` as UTF-8 with the platform's line ends into the file at `path`,
// which is created or replaced whole.
[[nodiscard]] KeyFileSave write_key_file(const QString &path, const QString &text);
