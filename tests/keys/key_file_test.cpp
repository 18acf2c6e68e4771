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

namespace {

// Rows of read_contents: a file that reads as `text`, and one that is refused because
// its bytes stop being UTF-8 at `offset`.
void reads_as(const QByteArray &name, const QByteArray &bytes, const QString &text)
{
    QTest::newRow(name.constData()) << bytes << text << QString();
}

void refused_at(const QByteArray &name, const QByteArray &bytes, qsizetype offset)
{
    QTest::newRow(name.constData()) << bytes << QString() << not_utf8(offset);
}

} // namespace

void KeyFileTest::read_contents_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // what is read; null when the file is refused
    QTest::addColumn<QString>("error"); // why the file is refused

    // One byte-order mark at the very start goes; any other stays a character.
    const QString key = QString::fromUtf8(KEY);
    const QByteArray mark = "\xEF\xBB\xBF";
    const QByteArray from_rotors = KEY.sliced(KEY.indexOf("ROTORy"));
    reads_as("byte-order mark before the date line", mark + KEY, key);
    reads_as("byte-order mark before a rotor line", mark + from_rotors, QString::fromUtf8(from_rotors));
    reads_as("two byte-order marks", mark + mark + KEY, u'\uFEFF' + key);
    reads_as("byte-order mark at the start of a later line", QByteArray(KEY).insert(KEY.indexOf("POZYCJE"), mark),
        QString(key).insert(key.indexOf(u"POZYCJE"), u'\uFEFF'));
    refused_at("byte-order mark before an invalid byte", mark + "\xFF" + KEY, 3);
    reads_as("NUL bytes in a line of its own", QByteArray("\0\0\0\n", 4) + KEY, QString(3, QChar(u'\0')) + u'\n' + key);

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
        const QByteArray name(row.name);
        refused_at(name + " at the start", row.bad + KEY, 0);
        refused_at(name + " in the middle", QByteArray(KEY).insert(middle, row.bad), middle);
        refused_at(name + " at the end", KEY + row.bad, KEY.size());
    }
    refused_at("two-byte sequence cut off at the end", KEY + "\xC5", KEY.size());
    refused_at("three-byte sequence cut off at the end", KEY + "\xE2\x82", KEY.size());
    refused_at("four-byte sequence cut off at the end", KEY + "\xF0\x9F\x98", KEY.size());
    refused_at("encoded surrogate inside the rotor line", "ROTORy: I II III\xED\xA0\x80\n", 16);

    // Valid multi-byte characters before the bad byte: the offset counts bytes, not characters.
    const QByteArray wide = "# zażółć \xF0\x9F\x94\x91 \xEF\xBF\xBD\n";
    refused_at("bad byte after Polish letters, a four-byte character and U+FFFD", wide + "\xFF" + KEY, wide.size());
    // "# zażółć\n" is 13 bytes, "ROTORy: " 8 more.
    refused_at("overlong slash after Polish letters", "# zażółć\nROTORy: \xC0\xAF\n", 21);

    const QByteArray binary = seeded_random_bytes(64 * 1024);
    refused_at("random bytes", binary, longest_valid_utf8_prefix(binary));

    // No size limit applies.
    QByteArray large;
    const QByteArray padding = "# wiersz wypełnienia, który czytnik pomija\n";
    large.reserve(31 * 1000 * 1000);
    while (large.size() < 30 * 1000 * 1000)
        large += padding;
    large += KEY;
    reads_as("file of 30 MB", large, QString::fromUtf8(large));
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

// What stands at a path that the user chose to read.
enum class ChosenPath {
    missing_file,
    file_in_missing_folder,
    folder_holding_key_file,
    device, // the row's device
    dangling_link,
    link_to_itself,
    link_to_dev_zero,
    link_to_key_file,
    named_pipe,
    link_to_named_pipe,
    key_file_held_open,
    name_windows_forbids,
};

// What stands at the target of a failing write before it.
enum class WriteTarget {
    nothing,
    key_file, // an older key file
    folder, // a folder that holds a file
    system_file, // a file of the system, whose content the test leaves alone
    read_only_key_file,
    key_file_held_open,
};

namespace {

// Rows of read_paths: a path that reads as the key file, one refused as no regular
// file, one that fails with the system's error `error_number`, and a device.
void reads_key(const char *name, ChosenPath chosen)
{
    QTest::newRow(name) << chosen << QString() << ReadEnd::key << 0;
}

void not_regular_file(const char *name, ChosenPath chosen)
{
    QTest::newRow(name) << chosen << QString() << ReadEnd::not_regular << 0;
}

void fails_with(const char *name, ChosenPath chosen, int error_number)
{
    QTest::newRow(name) << chosen << QString() << ReadEnd::system_error << error_number;
}

void device(const char *name, const QString &path)
{
    QTest::newRow(name) << ChosenPath::device << path << ReadEnd::not_regular << 0;
}

} // namespace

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
    QTest::addColumn<ChosenPath>("chosen");
    QTest::addColumn<QString>("device_path"); // for a device: its path
    QTest::addColumn<ReadEnd>("end");
    QTest::addColumn<int>("error_number"); // for a system error: its number (system_error_text)

    fails_with("missing file", ChosenPath::missing_file, FILE_NOT_FOUND);
    fails_with("file in a missing folder", ChosenPath::file_in_missing_folder, PATH_NOT_FOUND);
    not_regular_file("folder holding a key file", ChosenPath::folder_holding_key_file);
#ifdef Q_OS_UNIX
    for (const char *path : { "/dev/zero", "/dev/urandom", "/dev/null" })
        device(path, QString::fromUtf8(path));
    fails_with("dangling link", ChosenPath::dangling_link, ENOENT);
    fails_with("link to itself", ChosenPath::link_to_itself, ELOOP);
    not_regular_file("link to /dev/zero", ChosenPath::link_to_dev_zero);
    reads_key("link to a key file", ChosenPath::link_to_key_file);
    // Opening a pipe for reading would wait for a writer for ever.
    not_regular_file("named pipe", ChosenPath::named_pipe);
    not_regular_file("link to a named pipe", ChosenPath::link_to_named_pipe);
#endif
#ifdef Q_OS_WIN
    device("the NUL device", QStringLiteral("\\\\.\\NUL"));
    // Reading a pipe would wait for its server to write, for ever.
    not_regular_file("named pipe", ChosenPath::named_pipe);
    fails_with("key file held open by another", ChosenPath::key_file_held_open, int(ERROR_SHARING_VIOLATION));
    fails_with("name with a character that Windows forbids", ChosenPath::name_windows_forbids, int(ERROR_INVALID_NAME));
#endif
}

void KeyFileTest::read_paths()
{
    QFETCH(ChosenPath, chosen);
    QFETCH(QString, device_path);
    QFETCH(ReadEnd, end);
    QFETCH(int, error_number);
    QTemporaryDir dir;
    const QString key_file = key_file_with(dir, KEY);
    QVERIFY(!key_file.isEmpty());
    const bool through_pipe = chosen == ChosenPath::named_pipe || chosen == ChosenPath::link_to_named_pipe;
#ifdef Q_OS_UNIX
    const QString pipe = dir.filePath(QStringLiteral("kolejka"));
    if (through_pipe)
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
#else
    const QString pipe = QStringLiteral("\\\\.\\pipe\\tarvik-key-file-test-%1").arg(QCoreApplication::applicationPid());
#endif

    QString path = dir.filePath(QStringLiteral("wybrany"));
    QString link_target; // a link at the path leads there
    switch (chosen) {
    case ChosenPath::missing_file:
        break;
    case ChosenPath::file_in_missing_folder:
        path = dir.filePath(QStringLiteral("brak/klucz.txt"));
        break;
    case ChosenPath::folder_holding_key_file:
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("wybrany")));
        QVERIFY(write_bytes(dir.filePath(QStringLiteral("wybrany/klucz.txt")), KEY));
        break;
    case ChosenPath::device:
        path = device_path;
        break;
    case ChosenPath::dangling_link:
        link_target = dir.filePath(QStringLiteral("nie_ma"));
        break;
    case ChosenPath::link_to_itself:
        link_target = path;
        break;
    case ChosenPath::link_to_dev_zero:
        link_target = QStringLiteral("/dev/zero");
        break;
    case ChosenPath::link_to_key_file:
        link_target = key_file;
        break;
    case ChosenPath::named_pipe:
        path = pipe;
        break;
    case ChosenPath::link_to_named_pipe:
        link_target = pipe;
        break;
    case ChosenPath::key_file_held_open:
        path = key_file;
        break;
    case ChosenPath::name_windows_forbids:
        path = dir.filePath(QStringLiteral("a<b.txt"));
        break;
    }
    if (!link_target.isEmpty())
        QVERIFY(QFile::link(link_target, path));
#ifdef Q_OS_WIN
    std::optional<UnsharedFile> holder;
    if (chosen == ChosenPath::key_file_held_open)
        QVERIFY(holder.emplace(path).is_open());
#endif
    std::optional<PipeWatchdog> watchdog;
    if (through_pipe)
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
    QTest::addColumn<WriteTarget>("before");
    QTest::addColumn<QString>("error"); // "%1" stands for the target's path

    QTest::addRow("missing folder") << "brak/klucz.txt" << WriteTarget::nothing << system_error_text(PATH_NOT_FOUND);
    QTest::addRow("folder as the name") << "folder" << WriteTarget::folder
                                        << QStringLiteral("Filename refers to a directory");
#ifdef Q_OS_LINUX
    // Folders under /proc take no new file, not even from root.
    QTest::addRow("missing folder under /proc/sys")
        << "/proc/sys/tarvik-brak/klucz.txt" << WriteTarget::nothing << errno_text(ENOENT);
    QTest::addRow("new file in /proc/sys")
        << "/proc/sys/tarvik-klucz.txt" << WriteTarget::nothing << errno_text(EACCES);
    QTest::addRow("new file in /proc/self")
        << "/proc/self/tarvik-klucz.txt" << WriteTarget::nothing << errno_text(EPERM);
    // A harmless file of this process: its folder takes no new file.
    QTest::addRow("existing file in /proc/self") << "/proc/self/comm" << WriteTarget::system_file << errno_text(EPERM);
    // The name fits, the temporary file written beside it does not.
    QTest::addRow("existing file with a name of 254 bytes")
        << QString(250, u'k') + QStringLiteral(".txt") << WriteTarget::key_file << errno_text(ENAMETOOLONG);
#endif
#ifdef Q_OS_WIN
    QTest::addRow("name with a character that Windows forbids")
        << "a<b.txt" << WriteTarget::nothing << windows_error_text(ERROR_INVALID_NAME);
    // The read-only attribute holds for every user, unlike a file mode for root on Unix.
    QTest::addRow("read-only key file replaced") << "tylko_do_odczytu.txt" << WriteTarget::read_only_key_file
                                                 << QStringLiteral("Existing file %1 is not writable");
    // The new key file is written beside it, but cannot take its place.
    QTest::addRow("key file held open by another")
        << "zajety.txt" << WriteTarget::key_file_held_open << windows_error_text(ERROR_ACCESS_DENIED);
#endif
}

void KeyFileTest::write_fails()
{
    QFETCH(QString, target);
    QFETCH(WriteTarget, before);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString old_key_file = dir.filePath(QStringLiteral("stary.txt"));
    QVERIFY(write_bytes(old_key_file, OLD_KEY));
    const QString path = target.startsWith(u'/') ? target : dir.filePath(target);
    switch (before) {
    case WriteTarget::nothing:
    case WriteTarget::system_file:
        break;
    case WriteTarget::folder:
        QVERIFY(QDir(dir.path()).mkdir(target));
        QVERIFY(write_bytes(QDir(path).filePath(QStringLiteral("inny.txt")), OLD_KEY));
        break;
    case WriteTarget::key_file:
    case WriteTarget::key_file_held_open:
        QVERIFY(write_bytes(path, OLD_KEY));
        break;
    case WriteTarget::read_only_key_file:
        QVERIFY(write_bytes(path, OLD_KEY, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
        break;
    }
    const bool folder = before == WriteTarget::folder;
    const QByteArray target_before = folder ? QByteArray() : read_bytes(path);
    const QStringList entries_before = entries(dir.path());
#ifdef Q_OS_WIN
    std::optional<UnsharedFile> holder;
    if (before == WriteTarget::key_file_held_open)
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
        QCOMPARE(read_bytes(QDir(path).filePath(QStringLiteral("inny.txt"))), OLD_KEY);
    } else if (before != WriteTarget::nothing) {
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
