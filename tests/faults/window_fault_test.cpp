// Failures a user meets with key files, through the real cipher window, its real
// file dialogs and message boxes: each must end in its own box, damage no file and
// leave the window working.
#include "tests/file_bytes.h"
#include "tests/window/modal_answerer.h"

#include "engine/tarvik.h"
#include "engine/text.h"
#include "keys/key_text.h"
#include "window/tarvik_gui.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString READ_ERROR = QStringLiteral("Błąd odczytu");
const QString WRITE_ERROR = QStringLiteral("Błąd zapisu");
const QString KEY_ERROR = QStringLiteral("Błąd klucza");
const QString KEY_UNREADABLE = QStringLiteral("Nie udało się odczytać klucza.");

const QByteArray KEY = "DATA: 2024-03-04\nROTORy: IV V II\nPOZYCJE: Q R S\nPLUGBOARD: AZ BY\n";
const QStringList KEY_FIELDS{"IV", "V", "II", "Q R S", "AZ BY"};
// What the fields hold before each import or export: a refusal must leave exactly this.
const QStringList START_FIELDS{"III", "I", "V", "B C D", "MN"};

// How an import ends.
enum class Outcome { imported, key_refused, read_refused };

QString errno_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Every expected box and dialog came, and nothing else.
void check_answers(const ModalAnswerer &answers)
{
    const QStringList problems = answers.problems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

QStringList fields(const TarvikGUI &gui)
{
    return {gui.rotor1->currentText(), gui.rotor2->currentText(), gui.rotor3->currentText(),
            gui.entry_positions->text(), gui.entry_plugboard->text()};
}

// A cipher window on a root of its own, with START_FIELDS in its setting fields.
struct CipherWindow
{
    QWidget root;
    TarvikGUI gui{&root};

    CipherWindow()
    {
        gui.rotor1->setCurrentText(START_FIELDS.at(0));
        gui.rotor2->setCurrentText(START_FIELDS.at(1));
        gui.rotor3->setCurrentText(START_FIELDS.at(2));
        gui.entry_positions->setText(START_FIELDS.at(3));
        gui.entry_plugboard->setText(START_FIELDS.at(4));
    }
};

// The fields hold `expected`, and encrypting with them gives what a machine built
// from the same setting gives, without any box.
void check_still_usable(TarvikGUI &gui, const QStringList &expected)
{
    QCOMPARE(fields(gui), expected);
    const QString text = QStringLiteral("Ala ma kota, 2024!");
    gui.text_in->setPlainText(text);
    gui.text_out->setPlainText(QStringLiteral("stare"));
    {
        ModalAnswerer answers{};
        gui.btn_encrypt->click();
        check_answers(answers);
    }
    Tarvik machine(expected.mid(0, 3), split_text(expected.at(3)), QStringLiteral("B"), expected.at(4));
    QCOMPARE(gui.text_out->toPlainText(), machine.encrypt(text));
}

// Imports `path` through the open dialog (forced past the dialog's own checks when
// `force`), expects the box of `outcome` and then checks the fields and the window.
void import_and_check(const QString &path, bool force, Outcome outcome, const QString &description)
{
    CipherWindow window;
    {
        const ModalStep chosen = force ? force_file(path) : choose_file(path);
        const ModalStep box = outcome == Outcome::imported
            ? message(QStringLiteral("Import"), QStringLiteral("Klucz załadowany."))
            : outcome == Outcome::key_refused ? message(KEY_ERROR, KEY_UNREADABLE)
                                              : message_containing(READ_ERROR, description);
        ModalAnswerer answers{chosen, box};
        window.gui.btn_import->click();
        check_answers(answers);
    }
    check_still_usable(window.gui, outcome == Outcome::imported ? KEY_FIELDS : START_FIELDS);
}

// Opens the writing end of a named pipe if a reader is still stuck on it after a
// while, so that a window that blocks on the pipe fails the test instead of hanging it.
class PipeWatchdog
{
public:
    explicit PipeWatchdog(const QString &path)
        : path(QFile::encodeName(path))
        , thread([this] { watch(); })
    {
    }
    ~PipeWatchdog() { stop(); }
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

private:
    void watch()
    {
        std::unique_lock lock(mutex);
        if (woken.wait_for(lock, std::chrono::seconds(20), [this] { return done; }))
            return;
        // Non-blocking: succeeds only while a reader has the pipe open or waits for it.
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            intervened = true;
            ::close(fd);
        }
    }

    QByteArray path;
    std::mutex mutex;
    std::condition_variable woken;
    bool done = false;
    bool intervened = false;
    std::thread thread;
};

QByteArray seeded_random_bytes(qsizetype size)
{
    QRandomGenerator random(20240304);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

} // namespace

class WindowFaultTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY2(QApplication::topLevelWidgets().isEmpty(), "a top-level window was left behind");
    }

    void import_file_contents_data();
    void import_file_contents();
    void import_names_that_are_no_key_file_data();
    void import_names_that_are_no_key_file();
    void import_named_pipe_does_not_hang();
    void import_file_of_tens_of_megabytes();
    void failed_export_keeps_files_data();
    void failed_export_keeps_files();
};

void WindowFaultTest::import_file_contents_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Outcome>("outcome");
    // For a read refusal: the byte offset of the first invalid byte, which the
    // description must name; -1 where it is not worked out here.
    QTest::addColumn<int>("bad_offset");

    const QByteArray bom = "\xEF\xBB\xBF";
    QTest::addRow("byte-order mark before the date line") << bom + KEY << Outcome::imported << -1;
    QTest::addRow("byte-order mark before a rotor line")
        << bom + "ROTORy: IV V II\nPOZYCJE: Q R S\nPLUGBOARD: AZ BY\n" << Outcome::key_refused << -1;
    QTest::addRow("NUL bytes in a line of its own") << QByteArray("\0\0\0\n", 4) + KEY << Outcome::imported << -1;

    // Each invalid sequence at the start, in the middle (inside the positions line)
    // and at the very end of an otherwise good key file.
    const qsizetype middle = KEY.indexOf("Q R S");
    const struct
    {
        const char *name;
        QByteArray bad;
    } invalid[] = {
        {"byte 0xFF", "\xFF"},
        {"byte 0xFE", "\xFE"},
        {"lone continuation byte", "\x80"},
        {"lead byte without continuation", "\xC5Q"},
        {"overlong two-byte slash", "\xC0\xAF"},
        {"overlong two-byte NUL", "\xC0\x80"},
        {"overlong three-byte slash", "\xE0\x80\xAF"},
        {"overlong four-byte slash", "\xF0\x80\x80\xAF"},
        {"high surrogate", "\xED\xA0\x80"},
        {"low surrogate", "\xED\xBF\xBF"},
        {"surrogate pair encoded one by one", "\xED\xA0\xBD\xED\xB8\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
    };
    for (const auto &row : invalid) {
        QTest::addRow("%s at the start", row.name) << row.bad + KEY << Outcome::read_refused << 0;
        QTest::addRow("%s in the middle", row.name)
            << QByteArray(KEY).insert(middle, row.bad) << Outcome::read_refused << int(middle);
        QTest::addRow("%s at the end", row.name) << KEY + row.bad << Outcome::read_refused << int(KEY.size());
    }
    QTest::addRow("two-byte sequence cut off at the end") << KEY + "\xC5" << Outcome::read_refused << int(KEY.size());
    QTest::addRow("three-byte sequence cut off at the end")
        << KEY + "\xE2\x82" << Outcome::read_refused << int(KEY.size());
    QTest::addRow("four-byte sequence cut off at the end")
        << KEY + "\xF0\x9F\x98" << Outcome::read_refused << int(KEY.size());

    // Valid multi-byte characters before the bad byte: the offset counts bytes, not characters.
    const QByteArray wide = "# zażółć \xF0\x9F\x94\x91 \xEF\xBF\xBD\n";
    QTest::addRow("bad byte after Polish letters, a four-byte character and U+FFFD")
        << wide + "\xFF" + KEY << Outcome::read_refused << int(wide.size());

    const QByteArray binary = seeded_random_bytes(64 * 1024);
    QTest::addRow("random bytes") << binary << Outcome::read_refused << -1;
}

void WindowFaultTest::import_file_contents()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Outcome, outcome);
    QFETCH(int, bad_offset);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    QVERIFY(write_bytes(path, bytes));
    const QString description = bad_offset < 0 ? QString() : QStringLiteral(" %1 ").arg(bad_offset);
    import_and_check(path, false, outcome, description);
    QCOMPARE(read_bytes(path), bytes);
}

void WindowFaultTest::import_names_that_are_no_key_file_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("description"); // a part of the read error's text

    QTest::addRow("missing file") << "missing" << Outcome::read_refused << errno_text(ENOENT);
    QTest::addRow("folder holding a key file") << "folder" << Outcome::read_refused << QString();
    QTest::addRow("/dev/zero") << "/dev/zero" << Outcome::read_refused << QString();
    QTest::addRow("/dev/urandom") << "/dev/urandom" << Outcome::read_refused << QString();
    QTest::addRow("/dev/null") << "/dev/null" << Outcome::read_refused << QString();
    QTest::addRow("dangling link") << "dangling" << Outcome::read_refused << errno_text(ENOENT);
    QTest::addRow("link to itself") << "loop" << Outcome::read_refused << errno_text(ELOOP);
    QTest::addRow("link to /dev/zero") << "zero_link" << Outcome::read_refused << QString();
    QTest::addRow("link to a key file") << "key_link" << Outcome::imported << QString();
}

void WindowFaultTest::import_names_that_are_no_key_file()
{
    QFETCH(QString, kind);
    QFETCH(Outcome, outcome);
    QFETCH(QString, description);
    QTemporaryDir dir;
    const QString key_file = dir.filePath(QStringLiteral("klucz.txt"));
    QVERIFY(write_bytes(key_file, KEY));
    QString path = dir.filePath(QStringLiteral("wybrany"));
    if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("wybrany")));
        QVERIFY(write_bytes(dir.filePath(QStringLiteral("wybrany/klucz.txt")), KEY));
    } else if (kind == u"dangling") {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nie_ma")), path));
    } else if (kind == u"loop") {
        QVERIFY(QFile::link(path, path));
    } else if (kind == u"zero_link") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == u"key_link") {
        QVERIFY(QFile::link(key_file, path));
    } else if (kind.startsWith(u'/')) {
        path = kind;
    }
    // The open dialog would refuse most of these itself; a native one may not.
    import_and_check(path, kind != u"key_link", outcome, description);
    QCOMPARE(read_bytes(key_file), KEY);
}

void WindowFaultTest::import_named_pipe_does_not_hang()
{
    QTemporaryDir dir;
    for (const bool through_link : {false, true}) {
        const QString fifo = dir.filePath(through_link ? QStringLiteral("kolejka2") : QStringLiteral("kolejka"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QString path = fifo;
        if (through_link) {
            path = dir.filePath(QStringLiteral("link_do_kolejki"));
            QVERIFY(QFile::link(fifo, path));
        }
        PipeWatchdog watchdog(fifo);
        import_and_check(path, true, Outcome::read_refused, QString());
        QVERIFY2(!watchdog.stop(), "the import blocked on the named pipe");
        if (QTest::currentTestFailed())
            return;
    }
}

void WindowFaultTest::import_file_of_tens_of_megabytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duży_klucz.txt"));
    QByteArray bytes;
    const QByteArray padding = "# wiersz wypełnienia, który czytnik pomija\n";
    bytes.reserve(31 * 1000 * 1000);
    while (bytes.size() < 30 * 1000 * 1000)
        bytes += padding;
    bytes += KEY;
    QVERIFY(write_bytes(path, bytes));
    import_and_check(path, false, Outcome::imported, QString());
}

void WindowFaultTest::failed_export_keeps_files_data()
{
    QTest::addColumn<QString>("target");      // relative names lie in the test's own folder
    QTest::addColumn<QString>("description"); // a part of the write error's text
    QTest::addColumn<bool>("exists");         // the target exists and must stay as it was
    QTest::addColumn<bool>("typed");          // typed into the dialog, else handed back as a native dialog might

    QTest::addRow("missing folder") << "brak/klucz.txt" << errno_text(ENOENT) << false << true;
    // Folders under /proc take no new file, not even from root. Not /proc itself: a
    // file dialog that lists it reads /proc/kmsg, which can block.
    QTest::addRow("missing folder under /proc/sys") << "/proc/sys/tarvik-brak/klucz.txt" << errno_text(ENOENT)
                                                    << false << true;
    QTest::addRow("new file in /proc/sys") << "/proc/sys/tarvik-klucz.txt" << errno_text(EACCES) << false << true;
    QTest::addRow("new file in /proc/self") << "/proc/self/tarvik-klucz.txt" << errno_text(EPERM) << false << true;
    // A harmless file of this process: its folder takes no new file.
    QTest::addRow("existing file in /proc/self") << "/proc/self/comm" << errno_text(EPERM) << true << false;
    QTest::addRow("folder as the name") << "folder" << QStringLiteral("directory") << true << false;
    // The name fits, the temporary file written beside it does not.
    QTest::addRow("existing file with a name of 254 bytes")
        << QString(250, u'k') + QStringLiteral(".txt") << errno_text(ENAMETOOLONG) << true << false;
}

void WindowFaultTest::failed_export_keeps_files()
{
    QFETCH(QString, target);
    QFETCH(QString, description);
    QFETCH(bool, exists);
    QFETCH(bool, typed);
    QTemporaryDir dir;
    const QString old_key_file = dir.filePath(QStringLiteral("stary.txt"));
    const QByteArray old_key = "DATA: 2020-02-02\nROTORy: I I I\nPOZYCJE: A A A\nPLUGBOARD: \n";
    QVERIFY(write_bytes(old_key_file, old_key));

    const bool folder = target == u"folder";
    const QString path = target.startsWith(u'/') ? target : dir.filePath(target);
    if (folder) {
        QVERIFY(QDir(dir.path()).mkdir(target));
        QVERIFY(write_bytes(dir.filePath(QStringLiteral("folder/inny.txt")), old_key));
    } else if (exists && !target.startsWith(u'/')) {
        QVERIFY(write_bytes(path, old_key));
    }
    const QByteArray target_before = folder ? QByteArray() : read_bytes(path);
    const QStringList entries_before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    CipherWindow window;
    {
        // An existing name is handed back past the dialog's replace question.
        ModalAnswerer answers{typed ? choose_file(path) : force_file(path), message_containing(WRITE_ERROR, description)};
        window.gui.btn_export->click();
        check_answers(answers);
    }

    QCOMPARE(read_bytes(old_key_file), old_key);
    if (folder) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(read_bytes(dir.filePath(QStringLiteral("folder/inny.txt"))), old_key);
    } else if (exists) {
        QCOMPARE(read_bytes(path), target_before);
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries_before);

    check_still_usable(window.gui, START_FIELDS);
    if (QTest::currentTestFailed())
        return;
    const QString good = dir.filePath(QStringLiteral("nowy.txt"));
    {
        ModalAnswerer answers{choose_file(good), message(QStringLiteral("Eksport"), QStringLiteral("Klucz zapisany."))};
        window.gui.btn_export->click();
        check_answers(answers);
    }
    QByteArray expected = key_to_text(QDate::currentDate(), START_FIELDS.mid(0, 3), split_text(START_FIELDS.at(3)),
                                      START_FIELDS.at(4))
                              .toUtf8();
#ifdef Q_OS_WIN
    expected.replace("\n", "\r\n");
#endif
    QCOMPARE(read_bytes(good), expected);
}

QTEST_MAIN(WindowFaultTest)
#include "window_fault_test.moc"
