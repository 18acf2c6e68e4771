#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QDir>
#include <QString>

#include <qt_windows.h>

// An existing file held open for reading and writing for as long as this lives,
// shared with no other opener. Windows checks sharing handle by handle, so this
// process stands for another program that holds the file.
class UnsharedFile
{
public:
    explicit UnsharedFile(const QString &path)
        : handle(CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
            GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~UnsharedFile()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    UnsharedFile(const UnsharedFile &) = delete;
    UnsharedFile &operator=(const UnsharedFile &) = delete;

    [[nodiscard]] bool is_open() const { return handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle;
};
#endif
