// The folder in which the key file dialogs open, given the working folder, the
// program's folder, the launcher's file name and the user's folders: the rule on its
// own, in folders of the test's making.
#include "support/file_bytes.h"

#include "keys/dialog_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Qt Test pairs the two slots by name: the one ending in _data fills the table, and the other then
// runs once for each row.
class DialogFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void dialog_folder_data();
    void dialog_folder();
};

void DialogFolderTest::dialog_folder_data()
{
    // Folders under a scratch folder, or absolute; the launcher lies in install/
    // beside install/data/, the program's folder unless told otherwise.
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("expected");

    // The plain case: a working folder that exists, takes files and has no tie to the program is
    // kept.
    QTest::addRow("ordinary folder") << "work"
                                     << "install/data"
                                     << "Dokumenty"
                                     << "work";
    QTest::addRow("the program's folder") << "install/data"
                                          << "install/data"
                                          << "Dokumenty"
                                          << "Dokumenty";
    // The launcher's folder is ruled out as well, although it is not the program's folder itself
    // but the one above it.
    QTest::addRow("the launcher's folder beside data") << "install"
                                                       << "install/data"
                                                       << "Dokumenty"
                                                       << "Dokumenty";
    // The path leads to install/ but is spelled otherwise, so comparing the bare texts would let
    // it through.
    QTest::addRow("the launcher's folder by another way") << "install/data/../."
                                                          << "install/data"
                                                          << "Dokumenty"
                                                          << "Dokumenty";
    QTest::addRow("the program's folder by another way") << "install/./data"
                                                         << "work/../install/data/"
                                                         << "Dokumenty"
                                                         << "Dokumenty";
    // Only the program's folder itself is ruled out, not what lies below it.
    QTest::addRow("a folder inside the program's folder") << "install/data/klucze"
                                                          << "install/data"
                                                          << "Dokumenty"
                                                          << "install/data/klucze";
    // The program's folder is named data here too, but no launcher lies beside it, so the name
    // alone must not rule the parent out.
    QTest::addRow("beside a data folder without a launcher") << "plain"
                                                             << "plain/data"
                                                             << "Dokumenty"
                                                             << "plain";
    // The reverse of the row before: the launcher is there, but the program's folder has another
    // name. Both signs are needed together.
    QTest::addRow("beside a program folder that is not data") << "install"
                                                              << "install/bin"
                                                              << "Dokumenty"
                                                              << "install";
    // The test makes no folder named "brak", so this path leads nowhere.
    QTest::addRow("a working folder that is gone") << "brak"
                                                   << "install/data"
                                                   << "Dokumenty"
                                                   << "Dokumenty";
    // Both earlier choices fall away, the working folder as the launcher's and the documents
    // folder as missing, which leaves the home folder.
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
    // Windows ignores letter case in names, so these lead to the same folders as install and
    // install/data.
    QTest::addRow("the launcher's folder in other letter case") << "INSTALL"
                                                                << "install/DATA"
                                                                << "Dokumenty"
                                                                << "Dokumenty";
#endif
}

void DialogFolderTest::dialog_folder()
{
    QFETCH(QString, working);
    QFETCH(QString, program);
    QFETCH(QString, documents);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QDir root(dir.path());
    // Every row gets the whole tree afresh, so that rows differ only in the paths they hand to the
    // rule.
    for (const char *folder : { "work", "install/data/klucze", "install/bin", "plain/data", "Dokumenty", "home" })
        QVERIFY(root.mkpath(QString::fromUtf8(folder)));
    // Only install/ gets a launcher file, which sets it apart from plain/ in the rows above.
    QVERIFY(
        write_bytes(QDir(root.filePath(QStringLiteral("install"))).filePath(QStringLiteral(TARVIK_LAUNCHER_FILE_NAME)),
            "launcher"));
    // Relative names move under the scratch folder, so "work" becomes a folder there. "/proc"
    // stays as it is, and so does an empty name, which would otherwise turn into a path in the
    // scratch folder and no longer mean that no folder is named.
    const auto place = [&root](const QString &folder) {
        return folder.isEmpty() || folder.startsWith(u'/') ? folder : root.filePath(folder);
    };
    // Only the test's own folders hold still; /proc changes with every process.
    const bool own = !working.startsWith(u'/');
    // Listed before the call, to be compared with the same folder afterwards.
    const QStringList before = own ? folder_entries(place(working)) : QStringList();

    // Every folder is passed in, so the process's own working folder and the user's real folders
    // play no part in the result.
    const KeyDialogPlaces places {
        .working = place(working),
        .program = place(program),
        .launcher_file_name = QStringLiteral(TARVIK_LAUNCHER_FILE_NAME),
        .documents = place(documents),
        .home = root.filePath(QStringLiteral("home")),
    };
    // The paths are compared as text, so a folder that is kept must come back spelled as it was
    // given.
    QCOMPARE(key_dialog_folder(places), place(expected));
    // The check whether a file can be made there leaves none behind.
    if (own)
        QCOMPARE(folder_entries(place(working)), before);
}

// The rule needs no window, so the test runs with a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(DialogFolderTest)
#include "dialog_folder_test.moc"
