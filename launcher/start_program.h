#pragma once

#include <QString>

#include <optional>

// Starts the program file at `path` (an absolute path) as a child process with no
// arguments, in the launcher's working folder and environment, and neither waits for
// it nor keeps anything of it. The result is the system's own description of why it did not
// start, or none when it started.
[[nodiscard]] std::optional<QString> start_program(const QString &path);
