#pragma once

#include "support/errno_text.h"
#include "support/file_bytes.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <cerrno>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

// A file system of a few kilobytes for the tests that need a full disk.

// Moves this process into a mount namespace of its own, so that what it mounts is
// seen by no other process and goes away with it, also when it crashes. A process
// without the right to mount gets it in a user namespace of its own, as its root.
// Call it first in main, while the process has a single thread. Returns why not,
// or the empty text.
[[nodiscard]] inline QString isolate_mounts()
{
#ifdef Q_OS_LINUX
    if (unshare(CLONE_NEWNS) != 0) {
        const QByteArray uid = QByteArray::number(geteuid());
        const QByteArray gid = QByteArray::number(getegid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return errno_text(errno);
        if (!write_bytes(QStringLiteral("/proc/self/setgroups"), "deny")
            || !write_bytes(QStringLiteral("/proc/self/uid_map"), "0 " + uid + " 1")
            || !write_bytes(QStringLiteral("/proc/self/gid_map"), "0 " + gid + " 1"))
            return QStringLiteral("no root in the user namespace");
    }
    // Mounts below / would otherwise show in the namespace that this one came from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno_text(errno);
    return {};
#else
    return QStringLiteral("no mount namespaces on this system");
#endif
}

// A tmpfs of `size` bytes mounted on a folder of its own for as long as it lives.
struct SmallDisk
{
    QTemporaryDir folder;
    QString error; // why it could not be mounted; empty once it is

    explicit SmallDisk(qsizetype size)
    {
#ifdef Q_OS_LINUX
        const QByteArray options = "size=" + QByteArray::number(size);
        if (!folder.isValid())
            error = folder.errorString();
        else if (mount("tmpfs", QFile::encodeName(folder.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                     options.constData())
            != 0)
            error = QStringLiteral("cannot mount a tmpfs: ") + errno_text(errno);
#else
        Q_UNUSED(size);
        error = QStringLiteral("no tmpfs on this system");
#endif
    }
    ~SmallDisk()
    {
#ifdef Q_OS_LINUX
        if (error.isEmpty())
            umount(QFile::encodeName(folder.path()).constData());
#endif
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    [[nodiscard]] QString path() const
    {
        return folder.path();
    }

    // Writes a filling file until the disk takes no further byte. Returns the empty
    // text once it is full, or why it did not fill.
    [[nodiscard]] QString fill() const
    {
#ifdef Q_OS_LINUX
        const QByteArray name = QFile::encodeName(folder.filePath(QStringLiteral("wypełnienie")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return errno_text(errno);
        // Whole pages first, then single bytes for whatever the last page has left.
        const QByteArray chunk(4096, 'x');
        int failure = 0;
        for (const qsizetype size : { chunk.size(), qsizetype(1) }) {
            while (::write(fd, chunk.constData(), size) == size) { }
            failure = errno;
        }
        ::close(fd);
        return failure == ENOSPC ? QString() : errno_text(failure);
#else
        return error;
#endif
    }
};
