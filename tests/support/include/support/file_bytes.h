#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// Whole files for the tests, read and written apart from the code under test.

// The file's bytes, or "<unreadable>" when it cannot be read.
[[nodiscard]] inline QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Makes the bytes the whole file and, when given, sets its permissions. True when
// every byte reached the file.
[[nodiscard]] inline bool write_bytes(
    const QString &path, const QByteArray &bytes, std::optional<QFile::Permissions> permissions = std::nullopt)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.close();
    return !permissions || file.setPermissions(*permissions);
}

// The bytes of a text file as the programs write it: UTF-8 with the platform's line ends.
[[nodiscard]] inline QByteArray text_file_bytes(const QString &text)
{
    QByteArray bytes = text.toUtf8();
#ifdef Q_OS_WIN
    bytes.replace("\n", "\r\n");
#endif
    return bytes;
}

// A file "klucz.txt" in the folder holding the bytes: its path, or the empty path when
// it could not be written.
[[nodiscard]] inline QString key_file_with(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    return write_bytes(path, bytes) ? path : QString();
}

// Everything in a folder, hidden entries too, so that a temporary file shows.
[[nodiscard]] inline QStringList folder_entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
