// The cipher window's key files through its real file dialogs and message boxes: the
// faults a user meets with key files, each of which must end in its own box, damage
// no file and leave the window working.
#include "support/cipher_window.h"
#include "support/file_bytes.h"
#include "support/modal_answerer.h"
#include "support/no_window_left.h"
#include "support/small_disk.h"
#include "support/system_error_text.h"
#include "support/unshared_file.h"
#include "support/window_texts.h"
#include "support/work_folder.h"

#include "engine/tarvik.h"
#include "engine/text.h"
#include "keys/key_text.h"
#include "window/tarvik_gui.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QByteArray OLD_KEY = "DATA: 2020-02-02\nROTORy: I I I\nPOZYCJE: A A A\nPLUGBOARD: \n";

// The key file that the export writes for a checked setting, with the platform's line ends.
QByteArray key_file_bytes(const QStringList &rotors, const QStringList &positions, const QString &plugboard)
{
    return text_file_bytes(key_to_text(QDate::currentDate(), { rotors, positions, plugboard }));
}

// A key file for the import, and what the window does with it.
struct KeyImport
{
    QByteArray file;
    QStringList after; // the fields after the import; empty when it refuses the file
    ModalStep box; // the box that ends the import
    QString encrypt_message; // what a following encrypt shows, if anything
};

// A key file whose setting the import puts into the fields as `after`; a following
// encrypt refuses that setting with `encrypt_message`, or encrypts when there is none.
KeyImport accepted(const QByteArray &file, const QStringList &after, const QString &encrypt_message = QString())
{
    return { file, after, KEY_LOADED, encrypt_message };
}

// A key file that the import refuses in a box of the title and text; the fields keep
// their setting.
KeyImport refused(const QByteArray &file, const QString &title, const QString &text)
{
    return { file, {}, message(title, text), {} };
}

// Encrypting gives, without any box, what a machine of the window's own checked
// setting gives.
void check_encrypts(CipherWindow &window)
{
    const QString text = QStringLiteral("Ala ma kota, 2024!");
    window.gui.text_in->setPlainText(text);
    window.gui.text_out->setPlainText(QStringLiteral("stare"));
    QCOMPARE(press_and_answer(window.gui.btn_encrypt), QStringList());
    const MachineSetting setting = window.gui.get_config().setting;
    QCOMPARE(window.gui.text_out->toPlainText(),
        Tarvik(setting.rotor_order, setting.positions, QStringLiteral("B"), setting.plugboard_str).encrypt(text));
}

} // namespace

Q_DECLARE_METATYPE(KeyImport)

class WindowKeyFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void export_then_import_data();
    void export_then_import();
    void import_key_files_data();
    void import_key_files();
    void cancelled_dialogs_do_nothing_data();
    void cancelled_dialogs_do_nothing();
    void dialogs_open_outside_the_program_data();
    void dialogs_open_outside_the_program();
    void all_files_lists_a_name_without_dot();
    void typed_name_gets_txt_extension();
    void replacing_a_file_asks_first();
    void failed_export_keeps_the_key_file();
#ifdef Q_OS_UNIX
    void export_leaves_a_named_pipe_alone();
#endif
#ifdef Q_OS_LINUX
    void large_file_under_a_memory_limit();
#endif
};

void WindowKeyFilesTest::export_then_import_data()
{
    QTest::addColumn<QStringList>("setting");
    QTest::addColumn<QStringList>("checked");
    QTest::addRow("default setting") << QStringList { "I", "II", "III", "A A A", "" }
                                     << QStringList { "I", "II", "III", "A A A", "" };
    QTest::addRow("untidy setting") << QStringList { " V", "I\t", "I", "  x\u00A0 y\tz ", " ab cd ef " }
                                    << QStringList { "V", "I", "I", "X Y Z", "AB CD EF" };
    QTest::addRow("unusable plugboard") << QStringList { "II", "IV", "III", "A B C", "abc  d ß" }
                                        << QStringList { "II", "IV", "III", "A B C", "ABC  D SS" };
}

void WindowKeyFilesTest::export_then_import()
{
    QFETCH(QStringList, setting);
    QFETCH(QStringList, checked);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    CipherWindow window;
    window.set_fields(setting);
    QCOMPARE(press_and_answer(window.gui.btn_export, { choose_file(path), KEY_SAVED }), QStringList());
    QCOMPARE(window.fields(), setting);
    QCOMPARE(read_bytes(path), key_file_bytes(checked.mid(0, 3), split_text(checked.at(3)), checked.at(4)));

    window.set_fields({ "IV", "IV", "IV", "Q Q Q", "QW" });
    QCOMPARE(press_and_answer(window.gui.btn_import, { choose_file(path), KEY_LOADED }), QStringList());
    QCOMPARE(window.fields(), checked);
}

void WindowKeyFilesTest::import_key_files_data()
{
    QTest::addColumn<KeyImport>("key_file");

    const QByteArray key = "DATA: 2024-01-02\nROTORy: V IV III\nPOZYCJE: K E Y\nPLUGBOARD: QA ZX\n";
    const QStringList key_fields { "V", "IV", "III", "K E Y", "QA ZX" };
    QTest::addRow("LF") << accepted(key, key_fields);
    QTest::addRow("CR LF") << accepted(QByteArray(key).replace("\n", "\r\n"), key_fields);
    QTest::addRow("CR") << accepted(QByteArray(key).replace("\n", "\r"), key_fields);
    // An editor's byte-order mark hides no line, whichever line comes first.
    QList<QByteArray> lines = key.trimmed().split('\n');
    std::sort(lines.begin(), lines.end());
    do {
        QByteArrayList keywords;
        for (const QByteArray &line : std::as_const(lines))
            keywords.append(line.first(line.indexOf(':')));
        for (const bool marked : { false, true }) {
            for (const QByteArray &end : { QByteArray("\n"), QByteArray("\r\n") }) {
                QTest::addRow("%s, %s%s", keywords.join(", ").constData(), marked ? "byte-order mark, " : "",
                    end.size() == 1 ? "LF" : "CR LF")
                    << accepted((marked ? "\xEF\xBB\xBF" : "") + lines.join(end) + end, key_fields);
            }
        }
    } while (std::next_permutation(lines.begin(), lines.end()));
    QTest::addRow("no plugboard line") << accepted(
        "ROTORy: I II III\nPOZYCJE: A B C\n", { "I", "II", "III", "A B C", "" });
    QTest::addRow("lower-case rotor names")
        << accepted("rotory: i ii iii\npozycje: a b c\n", { "i", "ii", "iii", "a b c", "" }, BAD_ROTORS);
    QTest::addRow("lower-case start letters")
        << accepted("ROTORy: I II III\nPOZYCJE: a b c\n", { "I", "II", "III", "a b c", "" });
    QTest::addRow("four rotor names") << accepted(
        "ROTORy: I II III IV\nPOZYCJE: A B C\n", { "I", "II", "III", "A B C", "" });
    QTest::addRow("four start letters") << accepted(
        "ROTORy: I II III\nPOZYCJE: A  B C\tD\n", { "I", "II", "III", "A B C D", "" }, BAD_POSITIONS);
    QTest::addRow("one start letter") << accepted(
        "ROTORy: I II III\nPOZYCJE: A\n", { "I", "II", "III", "A", "" }, BAD_POSITIONS);
    QTest::addRow("plugboard joining letter and digit") << accepted(
        "ROTORy: I II III\nPOZYCJE: A B C\nPLUGBOARD: a1\n", { "I", "II", "III", "A B C", "a1" }, BAD_PLUGBOARD);

    QTest::addRow("empty rotor line") << refused("ROTORy: \nPOZYCJE: A B C\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("no rotor line") << refused("POZYCJE: A B C\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("no positions line") << refused("ROTORy: I II III\nPLUGBOARD: AB\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("empty positions line") << refused("ROTORy: I II III\nPOZYCJE:\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("one rotor name") << refused("ROTORy: I\nPOZYCJE: A B C\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("two rotor names") << refused("ROTORy: I II\nPOZYCJE: A B C\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("empty file") << refused(QByteArray(), KEY_ERROR, KEY_UNREADABLE);
    // Only the first mark is the file's: the second hides the rotor line.
    QTest::addRow("two byte-order marks before the rotor line")
        << refused("\xEF\xBB\xBF\xEF\xBB\xBF" + key.sliced(key.indexOf("ROTORy")), KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("text without a key") << refused("Lista zakupów:\nchleb, mleko\n", KEY_ERROR, KEY_UNREADABLE);
    // "ROTORy: I II\n" is 13 bytes, so the bad byte stands at offset 13.
    QTest::addRow("invalid byte") << refused("ROTORy: I II\n\xFFPOZYCJE: A B C\n", READ_ERROR, not_utf8(13));
}

void WindowKeyFilesTest::import_key_files()
{
    QFETCH(KeyImport, key_file);
    QTemporaryDir dir;
    const QString path = key_file_with(dir, key_file.file);
    QVERIFY(!path.isEmpty());
    const QStringList before { "II", "V", "I", "M N O", "XY" };
    CipherWindow window(before);
    QCOMPARE(press_and_answer(window.gui.btn_import, { choose_file(path), key_file.box }), QStringList());
    QCOMPARE(window.fields(), key_file.after.isEmpty() ? before : key_file.after);
    QCOMPARE(read_bytes(path), key_file.file);

    if (key_file.encrypt_message.isEmpty()) {
        check_encrypts(window);
    } else {
        window.gui.text_in->setPlainText(QStringLiteral("abc"));
        window.gui.text_out->setPlainText(QStringLiteral("stare"));
        QCOMPARE(press_and_answer(window.gui.btn_encrypt, { ::message(CONFIG_ERROR, key_file.encrypt_message) }),
            QStringList());
        QCOMPARE(window.gui.text_out->toPlainText(), QStringLiteral("stare"));
    }
}

void WindowKeyFilesTest::cancelled_dialogs_do_nothing_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addRow("save dialog") << true;
    QTest::addRow("open dialog") << false;
}

void WindowKeyFilesTest::cancelled_dialogs_do_nothing()
{
    QFETCH(bool, saving);
    QTemporaryDir dir;
    CipherWindow window;
    window.set_fields({ "I", "V", "III", "a b c", "xy" });
    window.gui.text_in->setPlainText(QStringLiteral("in"));
    window.gui.text_out->setPlainText(QStringLiteral("out"));
    QCOMPARE(
        press_and_answer(saving ? window.gui.btn_export : window.gui.btn_import, { cancel_dialog() }), QStringList());
    QCOMPARE(window.fields(), (QStringList { "I", "V", "III", "a b c", "xy" }));
    QCOMPARE(window.gui.text_in->toPlainText(), QStringLiteral("in"));
    QCOMPARE(window.gui.text_out->toPlainText(), QStringLiteral("out"));
}

void WindowKeyFilesTest::dialogs_open_outside_the_program_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("from_program_folder"); // started in its own folder, or in another
    QTest::addRow("save dialog, working folder") << true << false;
    QTest::addRow("open dialog, working folder") << false << false;
    QTest::addRow("save dialog, started in the program's folder") << true << true;
    QTest::addRow("open dialog, started in the program's folder") << false << true;
}

void WindowKeyFilesTest::dialogs_open_outside_the_program()
{
    QFETCH(bool, saving);
    QFETCH(bool, from_program_folder);
    const WorkFolder work(WorkFolder::without_data);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString users_folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    if (from_program_folder)
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    CipherWindow window;
    // A key loaded from elsewhere first: the next dialog does not open there.
    QTemporaryDir elsewhere;
    const QString path = key_file_with(elsewhere, OLD_KEY);
    QCOMPARE(
        press_and_answer(window.gui.btn_import, { pick_listed(path, QStringLiteral("Pliki tekstowe")), KEY_LOADED }),
        QStringList());

    const ModalStep dialog = opening_in(cancel_dialog(), from_program_folder ? users_folder : work.dir.path());
    QCOMPARE(press_and_answer(saving ? window.gui.btn_export : window.gui.btn_import, { dialog }), QStringList());
}

void WindowKeyFilesTest::all_files_lists_a_name_without_dot()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz"));
    QVERIFY(write_bytes(path, "ROTORy: III IV V\nPOZYCJE: K L M\nPLUGBOARD: QW\n"));
    CipherWindow window;
    QCOMPARE(
        press_and_answer(window.gui.btn_import, { pick_listed(path, QStringLiteral("Wszystkie pliki")), KEY_LOADED }),
        QStringList());
    QCOMPARE(window.fields(), (QStringList { "III", "IV", "V", "K L M", "QW" }));
}

void WindowKeyFilesTest::typed_name_gets_txt_extension()
{
    QTemporaryDir dir;
    CipherWindow window;
    QCOMPARE(press_and_answer(window.gui.btn_export, { choose_file(dir.filePath(QStringLiteral("klucz"))), KEY_SAVED }),
        QStringList());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "klucz.txt" });
    QCOMPARE(read_bytes(dir.filePath(QStringLiteral("klucz.txt"))),
        key_file_bytes({ "I", "II", "III" }, { "A", "A", "A" }, QString()));
}

void WindowKeyFilesTest::replacing_a_file_asks_first()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    QVERIFY(write_bytes(path, OLD_KEY));
    CipherWindow window;
    window.set_fields({ "V", "V", "V", "B B B", "" });
    QCOMPARE(press_and_answer(window.gui.btn_export,
                 { choose_file(path), message_containing(QString(), QStringLiteral("klucz.txt"), QMessageBox::No),
                     cancel_dialog() }),
        QStringList());
    QCOMPARE(read_bytes(path), OLD_KEY);
    QCOMPARE(press_and_answer(window.gui.btn_export,
                 { choose_file(path), message_containing(QString(), QStringLiteral("klucz.txt"), QMessageBox::Yes),
                     KEY_SAVED }),
        QStringList());
    QCOMPARE(read_bytes(path), key_file_bytes({ "V", "V", "V" }, { "B", "B", "B" }, QString()));
}

// A save that fails, in the way that each system lets a test make it fail: the key
// file that the user agreed to replace must survive it. On Linux the disk is full,
// which fails the write only when the last bytes are pushed out; on Windows another
// program holds the key file open, so that the new one cannot take its place.
void WindowKeyFilesTest::failed_export_keeps_the_key_file()
{
#ifdef Q_OS_LINUX
    const SmallDisk disk(64 * 1024);
    if (!disk.error.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no full disk for this test: ") + disk.error));
    const QString folder = disk.path();
#else
    const QTemporaryDir scratch;
    const QString folder = scratch.path();
#endif
    const QString path = folder + QStringLiteral("/klucz.txt");
    QVERIFY(write_bytes(path, OLD_KEY));
#ifdef Q_OS_LINUX
    const QString filled = disk.fill();
    QVERIFY2(filled.isEmpty(), qPrintable(filled));
    const QString reason = errno_text(ENOSPC);
#elif defined(Q_OS_WIN)
    std::optional<UnsharedFile> holder(std::in_place, path);
    QVERIFY(holder->is_open());
    const QString reason = windows_error_text(ERROR_ACCESS_DENIED);
#else
    const QString reason;
    QSKIP("no way to fail a save on this system");
#endif
    const auto entries
        = [&folder] { return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList entries_before = entries();

    const QStringList setting { "III", "I", "V", "B C D", "MN" };
    CipherWindow window(setting);
    QCOMPARE(press_and_answer(window.gui.btn_export,
                 { choose_file(path), message_containing(QString(), QStringLiteral("klucz.txt"), QMessageBox::Yes),
                     ::message(WRITE_ERROR, reason) }),
        QStringList());
#ifdef Q_OS_WIN
    holder.reset();
#endif
    QCOMPARE(read_bytes(path), OLD_KEY);
    QCOMPARE(entries(), entries_before);
    QCOMPARE(window.fields(), setting);
    check_encrypts(window);
    if (QTest::currentTestFailed())
        return;

    // Nothing of the failure stays with the window: the next export elsewhere succeeds.
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("nowy.txt"));
    QCOMPARE(press_and_answer(window.gui.btn_export, { choose_file(good), KEY_SAVED }), QStringList());
    QCOMPARE(read_bytes(good), key_file_bytes(setting.mid(0, 3), split_text(setting.at(3)), setting.at(4)));
}

#ifdef Q_OS_UNIX
// A named pipe chosen in the save dialog stays a named pipe, with its mode.
void WindowKeyFilesTest::export_leaves_a_named_pipe_alone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kolejka.txt"));
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    const QStringList setting { "III", "I", "V", "B C D", "MN" };
    CipherWindow window(setting);
    QCOMPARE(press_and_answer(window.gui.btn_export, { force_file(path), ::message(WRITE_ERROR, not_regular(path)) }),
        QStringList());
    struct stat status
    {
    };
    QCOMPARE(lstat(QFile::encodeName(path).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    QCOMPARE(QString::number(status.st_mode & 07777, 8), QStringLiteral("644"));
    QCOMPARE(window.fields(), setting);
}
#endif

#ifdef Q_OS_LINUX
// A file of 2 GiB, sparse so that it takes no disk, imported by a window that may map
// only 512 MiB more than it has: a program that read the file whole would end on
// std::bad_alloc and lose the user's unsaved text. The test runs itself again for
// this, as a child under the limit that the variable below names the file to.
void WindowKeyFilesTest::large_file_under_a_memory_limit()
{
    const QString child_file = qEnvironmentVariable("TARVIK_LARGE_KEY_FILE");
    if (!child_file.isEmpty()) {
        QFile statm(QStringLiteral("/proc/self/statm"));
        QVERIFY(statm.open(QIODevice::ReadOnly));
        const rlim_t mapped = statm.readAll().split(' ').constFirst().toULongLong() * rlim_t(sysconf(_SC_PAGESIZE));
        rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_AS, &limit), 0);
        limit.rlim_cur = mapped + rlim_t(512) * 1024 * 1024;
        QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);

        const QStringList setting { "II", "V", "I", "M N O", "XY" };
        CipherWindow window(setting);
        window.gui.text_in->setPlainText(QStringLiteral("Niezapisany tekst"));
        QCOMPARE(press_and_answer(window.gui.btn_import,
                     { choose_file(child_file),
                         ::message(READ_ERROR, too_large(child_file, QFileInfo(child_file).size())) }),
            QStringList());
        QCOMPARE(window.fields(), setting);
        QCOMPARE(window.gui.text_in->toPlainText(), QStringLiteral("Niezapisany tekst"));
        check_encrypts(window);
        return;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("obraz.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVIK_LARGE_KEY_FILE"), path);
    // A child that ends on an exception then reports without attaching a debugger.
    environment.insert(QStringLiteral("QTEST_DISABLE_STACKTRACE"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(QTest::currentTestFunction()) });
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    // The child ran the test, and it passed.
    QVERIFY2(output.contains("PASS   : WindowKeyFilesTest::large_file_under_a_memory_limit()"), output.constData());
}
#endif

int main(int argc, char *argv[])
{
    // Before any thread starts: the full disk of these tests is seen by no other process.
    const QString isolated = isolate_mounts();
    QApplication app(argc, argv);
    if (!isolated.isEmpty())
        qInfo("Mounts are not isolated: %s", qPrintable(isolated));
    WindowKeyFilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_key_files_test.moc"
