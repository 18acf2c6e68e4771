#include "launcher/start_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <qt_windows.h>

namespace {

// The system's text for the error in the user's language, its "%1" (where the
// system names the file) filled in with the program's path; Qt's own words when the
// system has none.
[[nodiscard]] QString error_text(DWORD code, const QString &program)
{
    wchar_t *text = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = QString::fromWCharArray(text, int(length)).trimmed();
    LocalFree(text);
    if (reason.isEmpty())
        return QCoreApplication::translate("QProcess", "Process failed to start");
    return reason.replace(QStringLiteral("%1"), program);
}

} // namespace

// Started as QProcess starts a detached program: with the launcher's standard
// handles, and without a console window of its own. Both handles of the child are
// closed at once, and the error is read before any other call can overwrite it.
// The path is given as the application name too: with the command line alone
// CreateProcessW searches its first word in the launcher's folder, the working
// folder and PATH, and would start another program than the one at `path`.
std::optional<QString> start_program(const QString &path)
{
    const QString program = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QString command = u'"' + program + u'"';
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    const DWORD flags = (GetConsoleWindow() ? 0 : CREATE_NO_WINDOW) | CREATE_UNICODE_ENVIRONMENT;
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(reinterpret_cast<const wchar_t *>(program.utf16()), reinterpret_cast<wchar_t *>(command.data()),
            nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup, &info))
        return error_text(GetLastError(), program);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return std::nullopt;
}
