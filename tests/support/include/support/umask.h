#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

// The process's file mode mask, set for as long as this lives.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : saved(umask(mask))
    {
    }
    ~Umask() { umask(saved); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t saved;
};
#endif
