// Loaded with LD_PRELOAD into a program under test, it makes the file system look
// like one without anonymous files (NFS, FAT): every open() with O_TMPFILE fails with
// EOPNOTSUPP. Every file that an open() with O_CREAT makes is noted, with the mode
// it has right after the call, as a line "<mode in octal> <path>" appended to the
// file that TARVIK_CREATED_FILES names, which must exist.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

typedef int (*openat_function)(int, const char *, int, ...);

static int real_openat(int folder, const char *path, int flags, mode_t mode)
{
    static openat_function real;
    if (!real) {
        // ISO C converts no object pointer into a function pointer; a union does.
        const union {
            void *object;
            openat_function function;
        } symbol = { dlsym(RTLD_NEXT, "openat") };
        real = symbol.function;
    }
    return real(folder, path, flags, mode);
}

static void note_created(int folder, const char *path, int fd)
{
    const char *notes = getenv("TARVIK_CREATED_FILES");
    struct stat status;
    if (!notes || fstat(fd, &status) != 0)
        return;
    char line[8192];
    const int length = snprintf(line, sizeof line, "%04o %s%s\n", (unsigned)(status.st_mode & 07777),
        folder == AT_FDCWD || path[0] == '/' ? "" : "<folder>/", path);
    const int out = real_openat(AT_FDCWD, notes, O_WRONLY | O_APPEND | O_CLOEXEC, 0);
    if (out < 0)
        return;
    if (length > 0 && write(out, line, (size_t)length) < 0)
        perror("no_tmpfile_shim");
    close(out);
}

static int shimmed_openat(int folder, const char *path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    struct stat status;
    const int saved_errno = errno;
    const int existed = (flags & O_CREAT) && fstatat(folder, path, &status, 0) == 0;
    errno = saved_errno;
    const int fd = real_openat(folder, path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT) && !existed) {
        const int call_errno = errno;
        note_created(folder, path, fd);
        errno = call_errno;
    }
    return fd;
}

// The mode argument is there only with O_CREAT or O_TMPFILE.
#define MODE_ARGUMENT(flags, last)                                                                                     \
    mode_t mode = 0;                                                                                                   \
    if ((flags) & (O_CREAT | O_TMPFILE)) {                                                                             \
        va_list arguments;                                                                                             \
        va_start(arguments, last);                                                                                     \
        mode = va_arg(arguments, mode_t);                                                                              \
        va_end(arguments);                                                                                             \
    }

int open(const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, flags)
    return shimmed_openat(AT_FDCWD, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, flags)
    return shimmed_openat(AT_FDCWD, path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, flags)
    return shimmed_openat(folder, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, flags)
    return shimmed_openat(folder, path, flags, mode);
}

// What the fortified open() calls compile to; they take no mode.
int __open_2(const char *path, int flags)
{
    return shimmed_openat(AT_FDCWD, path, flags, 0);
}

int __open64_2(const char *path, int flags)
{
    return shimmed_openat(AT_FDCWD, path, flags, 0);
}

int __openat_2(int folder, const char *path, int flags)
{
    return shimmed_openat(folder, path, flags, 0);
}

int __openat64_2(int folder, const char *path, int flags)
{
    return shimmed_openat(folder, path, flags, 0);
}
