// Reading and writing key files, byte for byte and path by path, without any window:
// what goes in, whether it comes through, and the message the user would see.
#include "support/file_bytes.h"
#include "support/small_disk.h"
#include "support/system_error_text.h"
#include "support/unshared_file.h"
#include "support/window_texts.h"

#include "keys/key_file.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QByteArray KEY = "DATA: 2024-03-04\nROTORy: IV V II\nPOZYCJE: Q R S\nPLUGBOARD: AZ BY\n";
const QByteArray OLD_KEY = "DATA: 2020-02-02\nROTORy: I I I\nPOZYCJE: A A A\nPLUGBOARD: \n";
const QString NEW_KEY = QStringLiteral("DATA: 2024-05-06\nROTORy: V IV III\nPOZYCJE: K E Y\nPLUGBOARD: ŻÓ\n");

// The system's error numbers for a name that is not there, and for a name in a folder
// that is not there (system_error_text tells them).
#ifdef Q_OS_WIN
constexpr int FILE_NOT_FOUND = ERROR_FILE_NOT_FOUND;
constexpr int PATH_NOT_FOUND = ERROR_PATH_NOT_FOUND;
#else
constexpr int FILE_NOT_FOUND = ENOENT;
constexpr int PATH_NOT_FOUND = ENOENT;
#endif

// Everything in a folder, hidden entries too, so that a temporary file shows.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray seeded_random_bytes(qsizetype size)
{
    QRandomGenerator random(20240304);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

// Where valid UTF-8 ends, found without the reader's decoder: the length of the
// longest prefix that is valid UTF-8 on its own. A character takes at most four
// bytes, so no longer prefix can be valid once four in a row are not.
qsizetype longest_valid_utf8_prefix(QByteArrayView bytes)
{
    qsizetype valid = 0;
    for (qsizetype size = 1; size <= bytes.size() && size - valid <= 4; ++size) {
        if (bytes.first(size).isValidUtf8())
            valid = size;
    }
    return valid;
}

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

#ifdef Q_OS_UNIX
// A soft limit on the size of the files that this process writes, for as long as
// it lives; going past it fails with EFBIG instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool ok = false;

private:
    rlimit saved {};
    void (*old_handler)(int) = nullptr;
};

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

mode_t file_mode(const QString &path)
{
    struct stat status
    {
    };
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}
#endif

} // namespace

class KeyFileTest : public QObject
{
    Q_OBJECT

private slots:
    void read_contents_data();
    void read_contents();
    void read_paths_data();
    void read_paths();
    void write_fails_data();
    void write_fails();
    void dialog_folder_data();
    void dialog_folder();
#ifdef Q_OS_UNIX
    // Windows has no file size limit, no disk that a test can fill, and no file modes.
    void write_on_a_full_or_limited_disk_data();
    void write_on_a_full_or_limited_disk();
    void write_modes_data();
    void write_modes();
#endif
};

void KeyFileTest::read_contents_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // what is read; null when the file is refused
    QTest::addColumn<QString>("error"); // why the file is refused

    // One byte-order mark at the very start goes; any other stays a character.
    const QString key = QString::fromUtf8(KEY);
    const QByteArray mark = "\xEF\xBB\xBF";
    const QByteArray from_rotors = KEY.sliced(KEY.indexOf("ROTORy"));
    QTest::addRow("byte-order mark before the date line") << mark + KEY << key << QString();
    QTest::addRow("byte-order mark before a rotor line")
        << mark + from_rotors << QString::fromUtf8(from_rotors) << QString();
    QTest::addRow("two byte-order marks") << mark + mark + KEY << u'\uFEFF' + key << QString();
    QTest::addRow("byte-order mark at the start of a later line")
        << QByteArray(KEY).insert(KEY.indexOf("POZYCJE"), mark)
        << QString(key).insert(key.indexOf(u"POZYCJE"), u'\uFEFF') << QString();
    QTest::addRow("byte-order mark before an invalid byte") << mark + "\xFF" + KEY << QString() << not_utf8(3);
    QTest::addRow("NUL bytes in a line of its own")
        << QByteArray("\0\0\0\n", 4) + KEY << QString(3, QChar(u'\0')) + u'\n' + key << QString();

    // Each invalid sequence at the start, in the middle (inside the positions line)
    // and at the very end of an otherwise good key file.
    const qsizetype middle = KEY.indexOf("Q R S");
    const struct
    {
        const char *name;
        QByteArray bad;
    } invalid[] = {
        { "byte 0xFF", "\xFF" },
        { "byte 0xFE", "\xFE" },
        { "lone continuation byte", "\x80" },
        { "lead byte without continuation", "\xC5Q" },
        { "overlong two-byte slash", "\xC0\xAF" },
        { "overlong two-byte NUL", "\xC0\x80" },
        { "overlong three-byte slash", "\xE0\x80\xAF" },
        { "overlong four-byte slash", "\xF0\x80\x80\xAF" },
        { "high surrogate", "\xED\xA0\x80" },
        { "low surrogate", "\xED\xBF\xBF" },
        { "surrogate pair encoded one by one", "\xED\xA0\xBD\xED\xB8\x80" },
        { "beyond U+10FFFF", "\xF4\x90\x80\x80" },
    };
    for (const auto &row : invalid) {
        QTest::addRow("%s at the start", row.name) << row.bad + KEY << QString() << not_utf8(0);
        QTest::addRow("%s in the middle", row.name)
            << QByteArray(KEY).insert(middle, row.bad) << QString() << not_utf8(middle);
        QTest::addRow("%s at the end", row.name) << KEY + row.bad << QString() << not_utf8(KEY.size());
    }
    QTest::addRow("two-byte sequence cut off at the end") << KEY + "\xC5" << QString() << not_utf8(KEY.size());
    QTest::addRow("three-byte sequence cut off at the end") << KEY + "\xE2\x82" << QString() << not_utf8(KEY.size());
    QTest::addRow("four-byte sequence cut off at the end") << KEY + "\xF0\x9F\x98" << QString() << not_utf8(KEY.size());
    QTest::addRow("encoded surrogate inside the rotor line")
        << QByteArray("ROTORy: I II III\xED\xA0\x80\n") << QString() << not_utf8(16);

    // Valid multi-byte characters before the bad byte: the offset counts bytes, not characters.
    const QByteArray wide = "# zażółć \xF0\x9F\x94\x91 \xEF\xBF\xBD\n";
    QTest::addRow("bad byte after Polish letters, a four-byte character and U+FFFD")
        << wide + "\xFF" + KEY << QString() << not_utf8(wide.size());
    // "# zażółć\n" is 13 bytes, "ROTORy: " 8 more.
    QTest::addRow("overlong slash after Polish letters")
        << QByteArray("# zażółć\nROTORy: \xC0\xAF\n") << QString() << not_utf8(21);

    const QByteArray binary = seeded_random_bytes(64 * 1024);
    QTest::addRow("random bytes") << binary << QString() << not_utf8(longest_valid_utf8_prefix(binary));

    // No size limit applies.
    QByteArray large;
    const QByteArray padding = "# wiersz wypełnienia, który czytnik pomija\n";
    large.reserve(31 * 1000 * 1000);
    while (large.size() < 30 * 1000 * 1000)
        large += padding;
    large += KEY;
    QTest::addRow("file of 30 MB") << large << QString::fromUtf8(large) << QString();
}

void KeyFileTest::read_contents()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = key_file_with(dir, bytes);
    QVERIFY(!path.isEmpty());
    const KeyFileContent content = read_key_file(path);
    QCOMPARE(content.error, error);
    QCOMPARE(content.ok, !text.isNull());
    // Compared by size first: a failing comparison of 30 MB would print them whole.
    QCOMPARE(content.text.size(), text.size());
    QVERIFY(content.text == text);
    QCOMPARE(read_bytes(path), bytes);
}

// How a path that the user chose reads.
enum class ReadEnd { key, not_regular, system_error };

void KeyFileTest::dialog_folder_data()
{
    // Folders under a scratch folder, or absolute; the launcher lies in install/
    // beside install/data/, the program's folder unless told otherwise.
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("expected");

    QTest::addRow("ordinary folder") << "work"
                                     << "install/data"
                                     << "Dokumenty"
                                     << "work";
    QTest::addRow("the program's folder") << "install/data"
                                          << "install/data"
                                          << "Dokumenty"
                                          << "Dokumenty";
    QTest::addRow("the launcher's folder beside data") << "install"
                                                       << "install/data"
                                                       << "Dokumenty"
                                                       << "Dokumenty";
    QTest::addRow("the launcher's folder by another way") << "install/data/../."
                                                          << "install/data"
                                                          << "Dokumenty"
                                                          << "Dokumenty";
    QTest::addRow("the program's folder by another way") << "install/./data"
                                                         << "work/../install/data/"
                                                         << "Dokumenty"
                                                         << "Dokumenty";
    QTest::addRow("a folder inside the program's folder") << "install/data/klucze"
                                                          << "install/data"
                                                          << "Dokumenty"
                                                          << "install/data/klucze";
    QTest::addRow("beside a data folder without a launcher") << "plain"
                                                             << "plain/data"
                                                             << "Dokumenty"
                                                             << "plain";
    QTest::addRow("beside a program folder that is not data") << "install"
                                                              << "install/bin"
                                                              << "Dokumenty"
                                                              << "install";
    QTest::addRow("a working folder that is gone") << "brak"
                                                   << "install/data"
                                                   << "Dokumenty"
                                                   << "Dokumenty";
    QTest::addRow("no documents folder") << "install"
                                         << "install/data"
                                         << "brak"
                                         << "home";
    QTest::addRow("no documents folder named") << "install/data"
                                               << "install/data"
                                               << ""
                                               << "home";
#ifdef Q_OS_UNIX
    // Where no one makes a file, whatever the permissions say.
    QTest::addRow("a folder where no file can be made") << "/proc"
                                                        << "install/data"
                                                        << "Dokumenty"
                                                        << "Dokumenty";
#endif
#ifdef Q_OS_WIN
    QTest::addRow("the launcher's folder in other letter case") << "INSTALL"
                                                                << "install/DATA"
                                                                << "Dokumenty"
                                                                << "Dokumenty";
#endif
}

void KeyFileTest::dialog_folder()
{
    QFETCH(QString, working);
    QFETCH(QString, program);
    QFETCH(QString, documents);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char *folder : { "work", "install/data/klucze", "install/bin", "plain/data", "Dokumenty", "home" })
        QVERIFY(root.mkpath(QString::fromUtf8(folder)));
    QVERIFY(
        write_bytes(QDir(root.filePath(QStringLiteral("install"))).filePath(QStringLiteral(TARVIK_LAUNCHER_FILE_NAME)),
            "launcher"));
    const auto place = [&root](const QString &folder) {
        return folder.isEmpty() || folder.startsWith(u'/') ? folder : root.filePath(folder);
    };
    // Only the test's own folders hold still; /proc changes with every process.
    const bool own = !working.startsWith(u'/');
    const QStringList before = own ? entries(place(working)) : QStringList();

    QCOMPARE(key_dialog_folder(place(working), place(program), place(documents), root.filePath(QStringLiteral("home"))),
        place(expected));
    // The check whether a file can be made there leaves none behind.
    if (own)
        QCOMPARE(entries(place(working)), before);
}

void KeyFileTest::read_paths_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ReadEnd>("end");
    QTest::addColumn<int>("error_number"); // for a system error: its number (system_error_text)

    QTest::addRow("missing file") << "missing" << ReadEnd::system_error << FILE_NOT_FOUND;
    QTest::addRow("file in a missing folder") << "missing_folder" << ReadEnd::system_error << PATH_NOT_FOUND;
    QTest::addRow("folder holding a key file") << "folder" << ReadEnd::not_regular << 0;
#ifdef Q_OS_UNIX
    QTest::addRow("/dev/zero") << "/dev/zero" << ReadEnd::not_regular << 0;
    QTest::addRow("/dev/urandom") << "/dev/urandom" << ReadEnd::not_regular << 0;
    QTest::addRow("/dev/null") << "/dev/null" << ReadEnd::not_regular << 0;
    QTest::addRow("dangling link") << "dangling" << ReadEnd::system_error << ENOENT;
    QTest::addRow("link to itself") << "loop" << ReadEnd::system_error << ELOOP;
    QTest::addRow("link to /dev/zero") << "zero_link" << ReadEnd::not_regular << 0;
    QTest::addRow("link to a key file") << "key_link" << ReadEnd::key << 0;
    // Opening a pipe for reading would wait for a writer for ever.
    QTest::addRow("named pipe") << "pipe" << ReadEnd::not_regular << 0;
    QTest::addRow("link to a named pipe") << "fifo_link" << ReadEnd::not_regular << 0;
#endif
#ifdef Q_OS_WIN
    QTest::addRow("the NUL device") << "\\\\.\\NUL" << ReadEnd::not_regular << 0;
    // Reading a pipe would wait for its server to write, for ever.
    QTest::addRow("named pipe") << "pipe" << ReadEnd::not_regular << 0;
    QTest::addRow("key file held open by another") << "held" << ReadEnd::system_error << int(ERROR_SHARING_VIOLATION);
    QTest::addRow("name with a character that Windows forbids")
        << "a<b.txt" << ReadEnd::system_error << int(ERROR_INVALID_NAME);
#endif
}

void KeyFileTest::read_paths()
{
    QFETCH(QString, kind);
    QFETCH(ReadEnd, end);
    QFETCH(int, error_number);
    QTemporaryDir dir;
    const QString key_file = key_file_with(dir, KEY);
    QVERIFY(!key_file.isEmpty());
    QString path = dir.filePath(QStringLiteral("wybrany"));
    if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("wybrany")));
        QVERIFY(write_bytes(dir.filePath(QStringLiteral("wybrany/klucz.txt")), KEY));
    } else if (kind == u"missing_folder") {
        path = dir.filePath(QStringLiteral("brak/klucz.txt"));
    } else if (kind.startsWith(u'/') || kind.startsWith(u'\\')) {
        path = kind;
    } else if (kind.contains(u'.')) {
        path = dir.filePath(kind);
    }
#ifdef Q_OS_UNIX
    const QString pipe = dir.filePath(QStringLiteral("kolejka"));
    if (kind == u"pipe" || kind == u"fifo_link")
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link_target = kind == u"dangling" ? dir.filePath(QStringLiteral("nie_ma"))
        : kind == u"loop"                           ? path
        : kind == u"zero_link"                      ? QStringLiteral("/dev/zero")
        : kind == u"key_link"                       ? key_file
        : kind == u"fifo_link"                      ? pipe
                                                    : QString();
    if (!link_target.isEmpty())
        QVERIFY(QFile::link(link_target, path));
#else
    const QString pipe = QStringLiteral("\\\\.\\pipe\\tarvik-key-file-test-%1").arg(QCoreApplication::applicationPid());
    std::optional<UnsharedFile> holder;
    if (kind == u"held")
        QVERIFY(holder.emplace(path = key_file).is_open());
#endif
    if (kind == u"pipe")
        path = pipe;
    std::optional<PipeWatchdog> watchdog;
    if (kind == u"pipe" || kind == u"fifo_link")
        watchdog.emplace(pipe);
#ifdef Q_OS_WIN
    QVERIFY(!watchdog || watchdog->is_open());
#endif

    const KeyFileContent content = read_key_file(path);
    QVERIFY2(!watchdog || !watchdog->stop(), "the reader blocked on the named pipe");
    QCOMPARE(content.ok, end == ReadEnd::key);
    QCOMPARE(content.text, end == ReadEnd::key ? QString::fromUtf8(KEY) : QString());
    QCOMPARE(content.error,
        end == ReadEnd::not_regular        ? not_regular(path)
            : end == ReadEnd::system_error ? system_error_text(error_number)
                                           : QString());
#ifdef Q_OS_WIN
    holder.reset();
#endif
    QCOMPARE(read_bytes(key_file), KEY);
}

void KeyFileTest::write_fails_data()
{
    QTest::addColumn<QString>("target"); // relative names lie in the test's own folder
    QTest::addColumn<QString>("error"); // "%1" stands for the target's path
    QTest::addColumn<bool>("exists"); // the target exists and must stay as it was

    QTest::addRow("missing folder") << "brak/klucz.txt" << system_error_text(PATH_NOT_FOUND) << false;
    QTest::addRow("folder as the name") << "folder" << QStringLiteral("Filename refers to a directory") << true;
#ifdef Q_OS_LINUX
    // Folders under /proc take no new file, not even from root.
    QTest::addRow("missing folder under /proc/sys") << "/proc/sys/tarvik-brak/klucz.txt" << errno_text(ENOENT) << false;
    QTest::addRow("new file in /proc/sys") << "/proc/sys/tarvik-klucz.txt" << errno_text(EACCES) << false;
    QTest::addRow("new file in /proc/self") << "/proc/self/tarvik-klucz.txt" << errno_text(EPERM) << false;
    // A harmless file of this process: its folder takes no new file.
    QTest::addRow("existing file in /proc/self") << "/proc/self/comm" << errno_text(EPERM) << true;
    // The name fits, the temporary file written beside it does not.
    QTest::addRow("existing file with a name of 254 bytes")
        << QString(250, u'k') + QStringLiteral(".txt") << errno_text(ENAMETOOLONG) << true;
#endif
#ifdef Q_OS_WIN
    QTest::addRow("name with a character that Windows forbids")
        << "a<b.txt" << windows_error_text(ERROR_INVALID_NAME) << false;
    // The read-only attribute holds for every user, unlike a file mode for root on Unix.
    QTest::addRow("read-only key file replaced")
        << "tylko_do_odczytu.txt" << QStringLiteral("Existing file %1 is not writable") << true;
    // The new key file is written beside it, but cannot take its place.
    QTest::addRow("key file held open by another") << "zajety.txt" << windows_error_text(ERROR_ACCESS_DENIED) << true;
#endif
}

void KeyFileTest::write_fails()
{
    QFETCH(QString, target);
    QFETCH(QString, error);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString old_key_file = dir.filePath(QStringLiteral("stary.txt"));
    QVERIFY(write_bytes(old_key_file, OLD_KEY));
    const bool folder = target == u"folder";
    const QString path = target.startsWith(u'/') ? target : dir.filePath(target);
    if (folder) {
        QVERIFY(QDir(dir.path()).mkdir(target));
        QVERIFY(write_bytes(dir.filePath(QStringLiteral("folder/inny.txt")), OLD_KEY));
    } else if (exists && !target.startsWith(u'/')) {
        QVERIFY(write_bytes(path, OLD_KEY));
    }
#ifdef Q_OS_WIN
    if (target == u"tylko_do_odczytu.txt")
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
#endif
    const QByteArray target_before = folder ? QByteArray() : read_bytes(path);
    const QStringList entries_before = entries(dir.path());
#ifdef Q_OS_WIN
    std::optional<UnsharedFile> holder;
    if (target == u"zajety.txt")
        QVERIFY(holder.emplace(path).is_open());
#endif

    const KeyFileSave saved = write_key_file(path, NEW_KEY);
    QVERIFY(!saved.ok);
    QCOMPARE(saved.error, QString(error).replace(QStringLiteral("%1"), path));

#ifdef Q_OS_WIN
    holder.reset();
#endif
    QCOMPARE(read_bytes(old_key_file), OLD_KEY);
    if (folder) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(read_bytes(dir.filePath(QStringLiteral("folder/inny.txt"))), OLD_KEY);
    } else if (exists) {
        QCOMPARE(read_bytes(path), target_before);
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
    QCOMPARE(entries(dir.path()), entries_before);
}

#ifdef Q_OS_UNIX
void KeyFileTest::write_on_a_full_or_limited_disk_data()
{
    QTest::addColumn<bool>("full_disk"); // else a file size limit below the key text's size
    QTest::addColumn<bool>("exists"); // a key file of that name is there to be replaced
#ifdef Q_OS_LINUX
    QTest::addRow("full disk, key file replaced") << true << true;
    QTest::addRow("full disk, new key file") << true << false;
#endif
    QTest::addRow("file size limit, key file replaced") << false << true;
    QTest::addRow("file size limit, new key file") << false << false;
}

void KeyFileTest::write_on_a_full_or_limited_disk()
{
    QFETCH(bool, full_disk);
    QFETCH(bool, exists);
    std::optional<SmallDisk> disk;
    std::optional<QTemporaryDir> plain;
    if (full_disk) {
        disk.emplace(64 * 1024);
        if (!disk->error.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no full disk for this test: ") + disk->error));
    } else {
        plain.emplace();
    }
    const QString folder = full_disk ? disk->path() : plain->path();
    const QString path = folder + QStringLiteral("/klucz.txt");
    if (exists)
        QVERIFY(write_bytes(path, OLD_KEY));
    if (full_disk) {
        const QString filled = disk->fill();
        QVERIFY2(filled.isEmpty(), qPrintable(filled));
    }
    const QStringList entries_before = entries(folder);

    KeyFileSave saved;
    {
        // Far below the key text's size, so that a part of it is written first.
        std::optional<FileSizeLimit> limit;
        if (!full_disk)
            QVERIFY(limit.emplace(16).ok);
        saved = write_key_file(path, NEW_KEY);
    }
    QVERIFY(!saved.ok);
    QCOMPARE(saved.error, errno_text(full_disk ? ENOSPC : EFBIG));
    if (exists)
        QCOMPARE(read_bytes(path), OLD_KEY);
    else
        QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(entries(folder), entries_before);
}

void KeyFileTest::write_modes_data()
{
    QTest::addColumn<int>("mode_before"); // the mode of the file replaced; -1 for a new file
    QTest::addColumn<int>("mode_after");
    // A key file is a secret: a new one is for its owner's eyes only.
    QTest::addRow("new key file") << -1 << 0600;
    QTest::addRow("key file of mode 0640 replaced") << 0640 << 0640;
    QTest::addRow("key file of mode 0666 replaced") << 0666 << 0666;
}

void KeyFileTest::write_modes()
{
    QFETCH(int, mode_before);
    QFETCH(int, mode_after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    // What most systems set; a new file would then be readable by all.
    const Umask mask(022);
    if (mode_before >= 0) {
        QVERIFY(write_bytes(path, OLD_KEY));
        QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode_before)), 0);
    }
    const KeyFileSave saved = write_key_file(path, NEW_KEY);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(saved.error, QString());
    QCOMPARE(read_bytes(path), text_file_bytes(NEW_KEY));
    QCOMPARE(QString::number(file_mode(path), 8), QString::number(mode_after, 8));
    QCOMPARE(entries(dir.path()), QStringList { QStringLiteral("klucz.txt") });
}
#endif

int main(int argc, char *argv[])
{
    // Before any thread starts: the full disks of these tests are seen by no other process.
    const QString isolated = isolate_mounts();
    QCoreApplication app(argc, argv);
    if (!isolated.isEmpty())
        qInfo("Mounts are not isolated: %s", qPrintable(isolated));
    KeyFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "key_file_test.moc"
