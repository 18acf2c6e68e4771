// Failures a user meets with key files, through the real cipher window, its real
// file dialogs and message boxes: each must end in its own box, damage no file and
// leave the window working.
#include "tests/file_bytes.h"
#include "tests/small_disk.h"
#include "tests/window/modal_answerer.h"

#include "engine/tarvik.h"
#include "engine/text.h"
#include "keys/key_text.h"
#include "window/tarvik_gui.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace {

const QString READ_ERROR = QStringLiteral("Błąd odczytu");
const QString WRITE_ERROR = QStringLiteral("Błąd zapisu");
const QString KEY_ERROR = QStringLiteral("Błąd klucza");
const QString KEY_UNREADABLE = QStringLiteral("Nie udało się odczytać klucza.");

const QByteArray KEY = "DATA: 2024-03-04\nROTORy: IV V II\nPOZYCJE: Q R S\nPLUGBOARD: AZ BY\n";
const QStringList KEY_FIELDS { "IV", "V", "II", "Q R S", "AZ BY" };
// What the fields hold before each import or export: a refusal must leave exactly this.
const QStringList START_FIELDS { "III", "I", "V", "B C D", "MN" };

// How an import ends.
enum class Outcome { imported, key_refused, read_refused };

// Every expected box and dialog came, and nothing else.
void check_answers(const ModalAnswerer &answers)
{
    const QStringList problems = answers.problems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

QStringList fields(const TarvikGUI &gui)
{
    return { gui.rotor1->currentText(), gui.rotor2->currentText(), gui.rotor3->currentText(),
        gui.entry_positions->text(), gui.entry_plugboard->text() };
}

// A cipher window on a root of its own, with START_FIELDS in its setting fields.
struct CipherWindow
{
    QWidget root;
    TarvikGUI gui { &root };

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
        ModalAnswerer answers {};
        gui.btn_encrypt->click();
        check_answers(answers);
    }
    Tarvik machine(expected.mid(0, 3), split_text(expected.at(3)), QStringLiteral("B"), expected.at(4));
    QCOMPARE(gui.text_out->toPlainText(), machine.encrypt(text));
}

// Imports `path` through the open dialog, expects the box of `outcome` (for a read
// refusal, with `description` as its text) and then checks the fields and the window.
void import_and_check(const QString &path, Outcome outcome, const QString &description)
{
    CipherWindow window;
    {
        const ModalStep box = outcome == Outcome::imported
            ? message(QStringLiteral("Import"), QStringLiteral("Klucz załadowany."))
            : outcome == Outcome::key_refused ? message(KEY_ERROR, KEY_UNREADABLE)
                                              : message(READ_ERROR, description);
        ModalAnswerer answers { choose_file(path), box };
        window.gui.btn_import->click();
        check_answers(answers);
    }
    check_still_usable(window.gui, outcome == Outcome::imported ? KEY_FIELDS : START_FIELDS);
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

    void import_outcomes_data();
    void import_outcomes();
    void export_onto_a_full_disk_keeps_the_key_file();
};

void WindowFaultTest::import_outcomes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("description"); // for a read refusal: its text

    QTest::addRow("key file") << KEY << Outcome::imported << QString();
    QTest::addRow("text without a key") << QByteArray("Lista zakupów:\nchleb, mleko\n") << Outcome::key_refused
                                        << QString();
    // "ROTORy: I II\n" is 13 bytes, so the bad byte stands at offset 13.
    QTest::addRow("invalid byte") << QByteArray("ROTORy: I II\n\xFFPOZYCJE: A B C\n") << Outcome::read_refused
                                  << QStringLiteral("Plik nie jest poprawnym tekstem UTF-8: pierwszy błędny bajt na "
                                                    "pozycji 13 (licząc od 0).");
}

void WindowFaultTest::import_outcomes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Outcome, outcome);
    QFETCH(QString, description);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    QVERIFY(write_bytes(path, bytes));
    import_and_check(path, outcome, description);
    QCOMPARE(read_bytes(path), bytes);
}

// A full disk fails the write only when the last bytes are pushed out; the key file
// that the user agreed to replace must survive that.
void WindowFaultTest::export_onto_a_full_disk_keeps_the_key_file()
{
    const SmallDisk disk(64 * 1024);
    if (!disk.error.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no full disk for this test: ") + disk.error));
    const QString path = disk.path() + QStringLiteral("/klucz.txt");
    const QByteArray old_key = "DATA: 2020-02-02\nROTORy: I I I\nPOZYCJE: A A A\nPLUGBOARD: \n";
    QVERIFY(write_bytes(path, old_key));
    const QString filled = disk.fill();
    QVERIFY2(filled.isEmpty(), qPrintable(filled));
    const QStringList entries_before
        = QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    CipherWindow window;
    {
        ModalAnswerer answers { choose_file(path),
            message_containing(QString(), QStringLiteral("klucz.txt"), QMessageBox::Yes),
            message(WRITE_ERROR, errno_text(ENOSPC)) };
        window.gui.btn_export->click();
        check_answers(answers);
    }
    QCOMPARE(read_bytes(path), old_key);
    QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries_before);
    check_still_usable(window.gui, START_FIELDS);
    if (QTest::currentTestFailed())
        return;

    // Nothing of the failure stays with the window: the next export elsewhere succeeds.
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("nowy.txt"));
    {
        ModalAnswerer answers { choose_file(good),
            message(QStringLiteral("Eksport"), QStringLiteral("Klucz zapisany.")) };
        window.gui.btn_export->click();
        check_answers(answers);
    }
    QByteArray expected
        = key_to_text(QDate::currentDate(), START_FIELDS.mid(0, 3), split_text(START_FIELDS.at(3)), START_FIELDS.at(4))
              .toUtf8();
#ifdef Q_OS_WIN
    expected.replace("\n", "\r\n");
#endif
    QCOMPARE(read_bytes(good), expected);
}

int main(int argc, char *argv[])
{
    // Before any thread starts: the full disk of this test is seen by no other process.
    const QString isolated = isolate_mounts();
    QApplication app(argc, argv);
    if (!isolated.isEmpty())
        qInfo("Mounts are not isolated: %s", qPrintable(isolated));
    WindowFaultTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_fault_test.moc"
