// The answerer of modal windows that the window tests rely on: what it reports when
// the windows that come are not the ones expected, and that it ends every wait.
#include "support/file_bytes.h"
#include "support/modal_answerer.h"
#include "support/no_window_left.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

// Runs a table of cases, each pairing a window to open with the steps scripted for it. Qt Test
// calls answers() once for each row of answers_data(); there a ModalAnswerer is alive around
// open_and_wait(), which blocks until the window is closed. The problems it reports and the file
// name handed back are then compared with the row. The rows share one temporary folder holding
// klucz.txt, and it stays as it was because the dialogs only return names and write nothing.
Q_DECLARE_METATYPE(ModalStep)

namespace {

// What the action under the answerer opens, and what it hands back.
enum class Opens { nothing, box, stuck_box, save_dialog, open_dialog };

// The file types that the dialogs offer, the first one selected.
const QStringList FILE_TYPES = { QStringLiteral("Pliki tekstowe (*.txt)"), QStringLiteral("Wszystkie pliki (*)") };

// The file dialogs open in the folder.
QString open_and_wait(Opens opens, QWidget *parent, const QString &folder)
{
    // Modal calls run their own event loop and return only when the window closes, so the answerer
    // must already exist when this is called.
    switch (opens) {
    case Opens::nothing:
        return {};
    case Opens::box:
        QMessageBox::information(parent, QStringLiteral("Info"), QStringLiteral("tekst"));
        return {};
    case Opens::stuck_box: {
        // Its only button cannot be pressed, so the answer leaves it open.
        QMessageBox box(
            QMessageBox::Information, QStringLiteral("Info"), QStringLiteral("tekst"), QMessageBox::Ok, parent);
        box.button(QMessageBox::Ok)->setEnabled(false);
        box.exec();
        return {};
    }
    case Opens::save_dialog:
        // The name of an existing file brings up a question about replacing it, a second modal
        // window inside this one call. A cancel returns a null string.
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Zapisz"), folder, FILE_TYPES.join(u";;"));
    case Opens::open_dialog:
        // Only an existing file is accepted: a missing name brings a warning box, after which the
        // dialog is still open.
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Otwórz"), folder, FILE_TYPES.join(u";;"));
    }
    return {};
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, and before the
// class because addColumn and QFETCH need the type registered.
Q_DECLARE_METATYPE(Opens)

class ModalAnswererTest : public QObject
{
    Q_OBJECT

private slots:
    // The file has to exist before the rows run, or the save dialog would not ask about replacing
    // it. A failure here keeps the rows from running.
    void initTestCase() { QVERIFY(dir.isValid() && write_bytes(dir.filePath(QStringLiteral("klucz.txt")), "klucz")); }
    // Runs after each row, so a window left open counts against the row that left it.
    void cleanup() { check_no_window_left(); }

    void answers_data()
    {
        QTest::addColumn<Opens>("opens");
        QTest::addColumn<QList<ModalStep>>("steps");
        QTest::addColumn<QString>("chosen"); // the file that the dialog hands back, in the folder
        QTest::addColumn<QStringList>("problems");

        const QString key = dir.filePath(QStringLiteral("klucz.txt"));
        const QString missing = dir.filePath(QStringLiteral("brak.txt"));
        const ModalStep replace_no = message_containing(QString(), QStringLiteral("klucz.txt"), QMessageBox::No);
        const ModalStep replace_yes = message_containing(QString(), QStringLiteral("klucz.txt"), QMessageBox::Yes);
        const QString open_dialog = QStringLiteral("QFileDialog \"Otwórz\" \"\"");

        QTest::addRow("nothing expected, nothing came")
            << Opens::nothing << QList<ModalStep> {} << "" << QStringList {};
        // Nothing opens, so the step is still unused when the problems are read.
        QTest::addRow("an expected box never came")
            << Opens::nothing << QList { message(QStringLiteral("Info"), QStringLiteral("tekst")) } << ""
            << QStringList { QStringLiteral("never appeared: message box Info") };
        QTest::addRow("the expected box")
            << Opens::box << QList { message(QStringLiteral("Info"), QStringLiteral("tekst")) } << "" << QStringList {};
        QTest::addRow("an unexpected box")
            << Opens::box << QList<ModalStep> {} << ""
            << QStringList { QStringLiteral("unexpected: QMessageBox \"Info\" \"tekst\"") };
        // A wrong text uses up the step: one problem is reported, without a further "never
        // appeared".
        QTest::addRow("a box with another text")
            << Opens::box << QList { message(QStringLiteral("Info"), QStringLiteral("inny")) } << ""
            << QStringList { QStringLiteral("expected \"Info\" \"inny\", got QMessageBox \"Info\" \"tekst\"") };
        QTest::addRow("a file dialog where a box was expected")
            << Opens::open_dialog << QList { message(QStringLiteral("Info"), QStringLiteral("tekst")) } << ""
            << QStringList { QStringLiteral("expected a message box \"Info\", got ") + open_dialog };
        QTest::addRow("a yes to replacing a file")
            << Opens::save_dialog << QList { choose_file(key, FILE_TYPES), replace_yes } << "klucz.txt"
            << QStringList {};
        // After the no, the save dialog is open again and needs a third step.
        QTest::addRow("a no to replacing a file, then a cancel")
            << Opens::save_dialog << QList { choose_file(key, FILE_TYPES), replace_no, cancel_dialog(FILE_TYPES) } << ""
            << QStringList {};
        QTest::addRow("a no to replacing a file, and nothing more expected")
            << Opens::save_dialog << QList { choose_file(key, FILE_TYPES), replace_no } << ""
            << QStringList { QStringLiteral("unexpected: QFileDialog \"Zapisz\" \"\"") };
        // Two windows, two problems, in the order they come: Qt's own warning, titled like the
        // dialog, then the dialog that remains beneath it.
        QTest::addRow("a missing file chosen to open")
            << Opens::open_dialog << QList { choose_file(missing, FILE_TYPES) } << ""
            << QStringList { QStringLiteral("unexpected: QMessageBox \"Otwórz\" \"brak.txt\nFile not found.\nPlease "
                                            "verify the correct file name was given.\""),
                   QStringLiteral("unexpected: ") + open_dialog };
        QTest::addRow("a listed file picked")
            << Opens::open_dialog << QList { pick_listed(key, QStringLiteral("Wszystkie pliki"), FILE_TYPES) }
            << "klucz.txt" << QStringList {};
        QTest::addRow("a file that is not listed")
            << Opens::open_dialog << QList { pick_listed(missing, QStringLiteral("Wszystkie pliki"), FILE_TYPES) } << ""
            << QStringList { QStringLiteral("not listed with file type \"Wszystkie pliki\": brak.txt") };
        QTest::addRow("a file dialog in the expected folder")
            << Opens::open_dialog << QList { opening_in(cancel_dialog(FILE_TYPES), dir.path()) } << ""
            << QStringList {};
        const QString elsewhere = QCoreApplication::applicationDirPath();
        // %1 is the folder the dialog opened in, %2 the expected one. The cancel is still carried
        // out, so no second problem follows.
        QTest::addRow("a file dialog in another folder")
            << Opens::save_dialog << QList { opening_in(cancel_dialog(FILE_TYPES), elsewhere) } << ""
            << QStringList { QStringLiteral("opened in \"%1\", not in \"%2\"").arg(dir.path(), elsewhere) };
        QTest::addRow("a file dialog with other file types")
            << Opens::open_dialog << QList { cancel_dialog({ QStringLiteral("Wszystkie pliki (*)") }) } << ""
            << QStringList { QStringLiteral("file types: Pliki tekstowe (*.txt)|Wszystkie pliki (*)") };
        // This row lasts until the two-second deadline set in answers(), since the disabled button
        // ignores the press.
        QTest::addRow("a box that its answer leaves open")
            << Opens::stuck_box << QList { message(QStringLiteral("Info"), QStringLiteral("tekst")) } << ""
            << QStringList { QStringLiteral("still open at the deadline: QMessageBox \"Info\" \"tekst\"") };
    }

    void answers()
    {
        QFETCH(Opens, opens);
        QFETCH(QList<ModalStep>, steps);
        QFETCH(QString, chosen);
        QFETCH(QStringList, problems);
        QWidget parent;
        QString handed_back;
        {
            // Far longer than any of these windows takes to be answered.
            const ModalAnswerer answers(steps, std::chrono::seconds(2));
            // Problems are read only after this returns, when steps left over can be told from
            // steps still to come.
            handed_back = open_and_wait(opens, &parent, dir.path());
            QCOMPARE(answers.problems(), problems);
        }
        // A null and an empty QString compare equal, so a cancelled dialog matches an empty
        // column; "klucz.txt" is compared as its full path in the folder.
        QCOMPARE(handed_back, chosen.isEmpty() ? QString() : dir.filePath(chosen));
    }

private:
    QTemporaryDir dir;
};

QTEST_MAIN(ModalAnswererTest)
#include "modal_answerer_test.moc"
