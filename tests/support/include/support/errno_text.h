#pragma once

#include <QString>

#include <cstring>

// The system's description of an errno value, as the programs pass it on to the user.
[[nodiscard]] inline QString errno_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
