// Reading and writing key files, byte for byte and path by path, without any window:
// what goes in, whether it comes through, and the message the user would see.
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/pipe_watchdog.h"
#include "support/small_disk.h"
#include "support/system_error_text.h"
#include "support/umask.h"
#include "support/unshared_file.h"
#include "support/window_texts.h"

#include "keys/key_file.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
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

// A note of exactly `size` bytes that ends in the key: lines of padding before it,
// and ASCII where the last of them is cut short.
QByteArray note_with_key(qsizetype size)
{
    const QByteArray padding = "# wiersz wypełnienia, który czytnik pomija\n";
    QByteArray note;
    note.reserve(size);
    while (note.size() + padding.size() + KEY.size() <= size)
        note += padding;
    const qsizetype rest = size - note.size() - KEY.size();
    if (rest > 0)
        note += QByteArray(rest - 1, '#') + '\n';
    return note + KEY;
}

#ifdef Q_OS_UNIX
// What stands at the path, and what a link there leads to: the type and mode, the
// inode and the device, so that a thing replaced by a file shows.
QString node_state(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    QString state;
    struct stat status
    {
    };
    if (lstat(name.constData(), &status) == 0)
        state += QStringLiteral("%1 %2 %3").arg(status.st_mode, 0, 8).arg(status.st_ino).arg(status.st_rdev);
    if (stat(name.constData(), &status) == 0)
        state += QStringLiteral(" -> %1 %2 %3").arg(status.st_mode, 0, 8).arg(status.st_ino).arg(status.st_rdev);
    return state;
}

// A UNIX socket bound at the path, whose file stays when the socket is closed.
bool make_unix_socket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.cbegin(), name.cend(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return bound;
}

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
#ifdef Q_OS_UNIX
    // Windows has no file size limit, no disk that a test can fill, and no file modes.
    void write_on_a_full_or_limited_disk_data();
    void write_on_a_full_or_limited_disk();
    void write_modes_data();
    void write_modes();
#endif
#ifdef Q_OS_LINUX
    void temporary_file_without_o_tmpfile_data();
    void temporary_file_without_o_tmpfile();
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
    QTest::addColumn<QString>("error"); // why the file is refused; "%1" stands for its path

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

    // A key file may have 1 MiB, a key kept at the end of a long note; a larger file
    // is refused by its size, before it is read.
    const qsizetype limit = 1024 * 1024;
    QTest::newRow("key at the end of a note of 1 MiB")
        << note_with_key(limit) << QString::fromUtf8(note_with_key(limit)) << QString();
    QTest::newRow("note of 1 MiB and one byte is refused")
        << note_with_key(limit + 1) << QString() << too_large(QStringLiteral("%1"), limit + 1);
    QTest::newRow("file of 30 MB is refused")
        << note_with_key(30 * 1000 * 1000) << QString() << too_large(QStringLiteral("%1"), 30 * 1000 * 1000);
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
    QCOMPARE(content.error, QString(error).replace(QStringLiteral("%1"), path));
    QCOMPARE(content.ok, !text.isNull());
    // Compared by size first: a failing comparison of 30 MB would print them whole.
    QCOMPARE(content.text.size(), text.size());
    QVERIFY(content.text == text);
    QCOMPARE(read_bytes(path), bytes);
}

// How a path that the user chose reads.
enum class ReadEnd { key, not_regular, system_error, too_large };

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
    sparse_file_of_2_gib, // no disk taken where the system keeps files sparse
};

// What stands at the target of a failing write before it.
enum class WriteTarget {
    nothing,
    key_file, // an older key file
    folder, // a folder that holds a file
    system_file, // a file of the system, whose content the test leaves alone
    read_only_key_file,
    key_file_held_open,
    named_pipe,
    unix_socket,
    character_device, // one like /dev/null
    link_to_named_pipe,
    device_name, // on Windows: a name that is a device in every folder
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

// A file larger than a key file may be; at a device path when given.
void too_large_file(const char *name, ChosenPath chosen, const QString &path = {})
{
    QTest::newRow(name) << chosen << path << ReadEnd::too_large << 0;
}

} // namespace

void KeyFileTest::read_paths_data()
{
    QTest::addColumn<ChosenPath>("chosen");
    QTest::addColumn<QString>("device_path"); // for a device: its path
    QTest::addColumn<ReadEnd>("end");
    QTest::addColumn<int>("error_number"); // for a system error: its number (system_error_text)

    fails_with("missing file", ChosenPath::missing_file, FILE_NOT_FOUND);
    too_large_file("sparse file of 2 GiB", ChosenPath::sparse_file_of_2_gib);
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
#ifdef Q_OS_LINUX
    // A regular file that tells the size 0 and gives megabytes.
    too_large_file("file under /proc larger than it tells", ChosenPath::device, QStringLiteral("/proc/kallsyms"));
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
    case ChosenPath::sparse_file_of_2_gib: {
        QFile sparse(path);
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(2) * 1024 * 1024 * 1024));
        break;
    }
    }
    if (chosen == ChosenPath::device && end == ReadEnd::too_large) {
        QFile device(path);
        if (!device.open(QIODevice::ReadOnly) || device.read(1024 * 1024 + 1).size() <= 1024 * 1024)
            QSKIP(qPrintable(path + QStringLiteral(" gives no more than 1 MiB here")));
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
            : end == ReadEnd::too_large    ? too_large(path, QFileInfo(path).size())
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
#ifdef Q_OS_UNIX
    // Neither is replaced by a file that holds the key, nor given another mode.
    const QString not_regular_target = not_regular(QStringLiteral("%1"));
    QTest::addRow("named pipe") << "kolejka" << WriteTarget::named_pipe << not_regular_target;
    QTest::addRow("link to a named pipe") << "do_kolejki" << WriteTarget::link_to_named_pipe << not_regular_target;
    QTest::addRow("UNIX socket") << "gniazdo" << WriteTarget::unix_socket << not_regular_target;
    QTest::addRow("character device like /dev/null")
        << "urzadzenie" << WriteTarget::character_device << not_regular_target;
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
    // A device, not a file, whatever the folder and the extension.
    QTest::addRow("device name NUL") << "NUL" << WriteTarget::device_name << not_regular(QStringLiteral("%1"));
    QTest::addRow("device name NUL with an extension")
        << "nul.txt" << WriteTarget::device_name << not_regular(QStringLiteral("%1"));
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
    case WriteTarget::device_name:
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
#ifdef Q_OS_UNIX
    case WriteTarget::named_pipe:
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        break;
    case WriteTarget::link_to_named_pipe:
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("kolejka"))).constData(), 0644), 0);
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("kolejka")), path));
        break;
    case WriteTarget::unix_socket:
        QVERIFY(make_unix_socket(path));
        break;
    case WriteTarget::character_device:
        // The numbers of /dev/null; making a device takes root, and a file system that allows it.
        if (mknod(QFile::encodeName(path).constData(), S_IFCHR | 0644, makedev(1, 3)) != 0)
            QSKIP(qPrintable(QStringLiteral("no device can be made here: ") + errno_text(errno)));
        break;
#else
    default:
        break;
#endif
    }
    const bool folder = before == WriteTarget::folder;
    const bool special = before == WriteTarget::named_pipe || before == WriteTarget::link_to_named_pipe
        || before == WriteTarget::unix_socket || before == WriteTarget::character_device
        || before == WriteTarget::device_name;
    // Read, a named pipe would wait for a writer.
    const QByteArray target_before = folder || special ? QByteArray() : read_bytes(path);
#ifdef Q_OS_UNIX
    const QString state_before = node_state(path);
#endif
    const QStringList entries_before = folder_entries(dir.path());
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
#ifdef Q_OS_UNIX
    QCOMPARE(node_state(path), state_before);
#endif
    if (folder) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(read_bytes(QDir(path).filePath(QStringLiteral("inny.txt"))), OLD_KEY);
    } else if (special) {
        // Told by its state above, and by the folder's entries below.
    } else if (before != WriteTarget::nothing) {
        QCOMPARE(read_bytes(path), target_before);
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
    QCOMPARE(folder_entries(dir.path()), entries_before);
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
    const QStringList entries_before = folder_entries(folder);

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
    QCOMPARE(folder_entries(folder), entries_before);
}

void KeyFileTest::write_modes_data()
{
    QTest::addColumn<int>("mode_before"); // the mode of the file replaced; -1 for a new file
    QTest::addColumn<int>("mode_after");
    // The name is a link to the key file "cel.txt", or to where it is to be made.
    QTest::addColumn<bool>("through_link");
    // A key file is a secret: a new one is for its owner's eyes only.
    QTest::addRow("new key file") << -1 << 0600 << false;
    QTest::addRow("key file of mode 0640 replaced") << 0640 << 0640 << false;
    QTest::addRow("key file of mode 0666 replaced") << 0666 << 0666 << false;
    // The link stays, and the file that it leads to takes the key, as when any
    // program writes through a link.
    QTest::addRow("link to a key file of mode 0640") << 0640 << 0640 << true;
    QTest::addRow("dangling link") << -1 << 0600 << true;
}

void KeyFileTest::write_modes()
{
    QFETCH(int, mode_before);
    QFETCH(int, mode_after);
    QFETCH(bool, through_link);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    const QString key_file = through_link ? dir.filePath(QStringLiteral("cel.txt")) : path;
    // What most systems set; a new file would then be readable by all.
    const Umask mask(022);
    if (mode_before >= 0) {
        QVERIFY(write_bytes(key_file, OLD_KEY));
        QCOMPARE(chmod(QFile::encodeName(key_file).constData(), mode_t(mode_before)), 0);
    }
    if (through_link)
        QVERIFY(QFile::link(key_file, path));
    const KeyFileSave saved = write_key_file(path, NEW_KEY);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(saved.error, QString());
    QCOMPARE(read_bytes(key_file), text_file_bytes(NEW_KEY));
    QCOMPARE(QString::number(file_mode(key_file), 8), QString::number(mode_after, 8));
    QCOMPARE(QFileInfo(path).symLinkTarget(), through_link ? key_file : QString());
    QStringList names { QStringLiteral("klucz.txt") };
    if (through_link)
        names.prepend(QStringLiteral("cel.txt"));
    QCOMPARE(folder_entries(dir.path()), names);
}
#endif

#ifdef Q_OS_LINUX
void KeyFileTest::temporary_file_without_o_tmpfile_data()
{
    QTest::addColumn<int>("mode_before"); // the mode of the key file replaced; -1 for a new one
    QTest::addRow("new key file") << -1;
    QTest::addRow("key file of mode 0644 replaced") << 0644;
}

// On a file system without anonymous files (NFS, FAT) the save's temporary file has a
// name in the key file's folder from its creation on: the key file tool writes there
// with O_TMPFILE taken away by a preloaded library, which notes the mode of each file
// made, as it is at once, before anyone could change it.
void KeyFileTest::temporary_file_without_o_tmpfile()
{
    QFETCH(int, mode_before);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    const QString notes = dir.filePath(QStringLiteral("utworzone"));
    QVERIFY(write_bytes(notes, {}));
    if (mode_before >= 0) {
        QVERIFY(write_bytes(path, OLD_KEY));
        QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode_before)), 0);
    }
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TARVIK_NO_TMPFILE_SHIM));
    environment.insert(QStringLiteral("TARVIK_CREATED_FILES"), notes);
    // A sanitized tool would otherwise refuse a library loaded before its runtime.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    {
        // What most systems set, inherited by the tool: 0666 less it is readable by all.
        const Umask mask(022);
        tool.start(QStringLiteral(TARVIK_KEY_FILE_TOOL), { QStringLiteral("write"), path });
        QVERIFY(tool.waitForStarted());
    }
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, tool.readAll().constData());

    // Each note is "<mode> <path>"; the temporary file is "klucz.txt.XXXXXX".
    const QRegularExpression temporary(
        QStringLiteral("^[0-7]+ ") + QRegularExpression::escape(path) + QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QStringList made = QString::fromLocal8Bit(read_bytes(notes)).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(made.filter(temporary).size() == 1, qPrintable(QStringLiteral("files made: ") + made.join(u';')));
    for (const QString &note : made) {
        const int mode = note.section(u' ', 0, 0).toInt(nullptr, 8);
        QVERIFY2((mode & 077) == 0, qPrintable(QStringLiteral("made readable by others: ") + note));
    }
    QCOMPARE(QString::number(file_mode(path), 8), QString::number(mode_before >= 0 ? mode_before : 0600, 8));
    QCOMPARE(folder_entries(dir.path()), (QStringList { QStringLiteral("klucz.txt"), QStringLiteral("utworzone") }));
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
