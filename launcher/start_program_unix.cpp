#include "launcher/start_program.h"

#include <QProcess>

// Detached: the system reaps the child, which is never waited for here. Qt names
// the call that failed and the system's reason ("execv: ...").
std::optional<QString> start_program(const QString &path)
{
    QProcess process;
    process.setProgram(path);
    if (process.startDetached())
        return std::nullopt;
    return process.errorString();
}
