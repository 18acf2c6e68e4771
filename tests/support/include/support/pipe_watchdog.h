#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

// A reader that blocks on a named pipe would hang the test: when one is still stuck
// on the pipe after a while, the watchdog lets it go, so that the test fails instead.
// On Unix the pipe is a fifo that the test makes, and the watchdog opens its writing
// end; on Windows the watchdog holds the pipe's server end, made with it, and cuts
// the reader off.
class PipeWatchdog
{
public:
    explicit PipeWatchdog(const QString &path)
#ifdef Q_OS_WIN
        : server(CreateNamedPipeW(reinterpret_cast<const wchar_t *>(path.utf16()), PIPE_ACCESS_OUTBOUND,
            PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr))
#else
        : path(QFile::encodeName(path))
#endif
        , thread([this] { watch(); })
    {
    }
    ~PipeWatchdog()
    {
        stop();
#ifdef Q_OS_WIN
        if (server != INVALID_HANDLE_VALUE)
            CloseHandle(server);
#endif
    }
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

    // True when the watchdog had to unblock a reader.
    bool stop()
    {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        woken.notify_one();
        if (thread.joinable())
            thread.join();
        return intervened;
    }

#ifdef Q_OS_WIN
    [[nodiscard]] bool is_open() const
    {
        return server != INVALID_HANDLE_VALUE;
    }
#endif

private:
    void watch()
    {
        std::unique_lock lock(mutex);
        if (woken.wait_for(lock, std::chrono::seconds(20), [this] { return done; }))
            return;
#ifdef Q_OS_WIN
        intervened = true;
        DisconnectNamedPipe(server);
#else
        // Non-blocking: succeeds only while a reader has the pipe open or waits for it.
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            intervened = true;
            ::close(fd);
        }
#endif
    }

#ifdef Q_OS_WIN
    HANDLE server;
#else
    QByteArray path;
#endif
    std::mutex mutex;
    std::condition_variable woken;
    bool done = false;
    bool intervened = false;
    std::thread thread;
};
