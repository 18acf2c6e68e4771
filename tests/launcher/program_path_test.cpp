// The program that the launcher starts is the very one that it checked, data/tarvik.exe
// under its working folder, also where another program stands at that relative path
// beside the launcher's own program (Windows would look there first for a relative
// one). This test program has a folder of its own, with such another program at
// data/tarvik.exe beside it: a stand-in that records its runs in beside_started.txt.
#include "support/launcher_steps.h"
#include "support/no_window_left.h"
#include "support/work_folder.h"

#include "launcher/launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

class ProgramPathTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void starts_the_checked_program()
    {
        const QDir own_folder(QCoreApplication::applicationDirPath());
        QVERIFY2(QFileInfo(own_folder.filePath(EXE_FILE)).isFile(), qPrintable(own_folder.filePath(EXE_FILE)));
        WorkFolder folder;
        QVERIFY(QDir::current().canonicalPath() != own_folder.canonicalPath());
        QVERIFY(put_stand_in(folder.path(EXE_FILE)));
        Launcher launcher;
        show(launcher);
        press(launcher);
        QCOMPARE(launcher.status_label->text(), STARTED);
        const QString beside_record = folder.path(QStringLiteral("beside_started.txt"));
        QTRY_VERIFY(!starts(folder).isEmpty() || QFile::exists(beside_record));
        QVERIFY2(!QFile::exists(beside_record), "the program beside the test program was started");
        QTest::qWait(200);
        QCOMPARE(starts(folder), QStringList(QStringLiteral("0 ") + QDir::current().canonicalPath()));
        QVERIFY(!QFile::exists(beside_record));
    }
};

QTEST_MAIN(ProgramPathTest)
#include "program_path_test.moc"
