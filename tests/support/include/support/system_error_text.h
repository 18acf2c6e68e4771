#pragma once

#include "support/errno_text.h"

#include <QString>

#ifdef Q_OS_WIN
#include <QDir>

#include <qt_windows.h>

// Windows' own description of a system error code, in the user's language and
// without its line end, as Qt's file functions and the launcher pass it on. Where
// the description names a file ("%1"), `file` is put in.
[[nodiscard]] inline QString windows_error_text(DWORD code, const QString &file = {})
{
    wchar_t *text = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString description = QString::fromWCharArray(text, int(length)).trimmed();
    LocalFree(text);
    return file.isEmpty() ? description : description.replace(QStringLiteral("%1"), QDir::toNativeSeparators(file));
}
#endif

// The system's own description of an error number, as the programs pass it on:
// an errno value's on Unix, a system error code's on Windows.
[[nodiscard]] inline QString system_error_text(int code)
{
#ifdef Q_OS_WIN
    return windows_error_text(DWORD(code));
#else
    return errno_text(code);
#endif
}
