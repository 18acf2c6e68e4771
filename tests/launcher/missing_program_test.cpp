// A cipher program that is not there as a file: the launcher reports it at once at
// every press, without an animation, starts nothing and stays usable.
#include "support/launcher_steps.h"
#include "support/no_window_left.h"
#include "support/work_folder.h"

#include "launcher/launcher.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

Q_DECLARE_METATYPE(WorkFolder::Data)

class MissingProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void missing_program_data()
    {
        QTest::addColumn<WorkFolder::Data>("data");
        QTest::addColumn<Setup>("setup");
        const Setup nothing = [](const WorkFolder &) {};
        QTest::addRow("no file") << WorkFolder::with_data << nothing;
        QTest::addRow("no data folder") << WorkFolder::without_data << nothing;
        QTest::addRow("a directory") << WorkFolder::with_data << Setup([](const WorkFolder &folder) {
            QVERIFY(QDir(folder.dir.path()).mkpath(EXE_FILE));
        });
        QTest::addRow("a program beside data/ only") << WorkFolder::with_data << Setup([](const WorkFolder &folder) {
            QVERIFY(put_stand_in(folder.path(QStringLiteral("tarvik.exe"))));
        });
#ifdef Q_OS_UNIX
        QTest::addRow("a dangling link") << WorkFolder::with_data << Setup([](const WorkFolder &folder) {
            QVERIFY(QFile::link(folder.path(QStringLiteral("data/gone")), folder.path(EXE_FILE)));
        });
        QTest::addRow("link to itself") << WorkFolder::with_data << Setup([](const WorkFolder &folder) {
            QVERIFY(QFile::link(folder.path(EXE_FILE), folder.path(EXE_FILE)));
        });
#endif
    }

    // The file is tested again at every press; nothing starts until it is put right.
    void missing_program()
    {
        QFETCH(WorkFolder::Data, data);
        QFETCH(Setup, setup);
        WorkFolder folder(data);
        setup(folder);
        if (QTest::currentTestFailed())
            return;
        Launcher launcher;
        show(launcher);
        StripWatch watch(launcher);
        for (int k = 0; k < 2; ++k) {
            press(launcher);
            QCOMPARE(launcher.status_label->text(), MISSING);
        }
        QVERIFY(watch.shows.isEmpty());
        QVERIFY(watch.widths.isEmpty());
        QVERIFY(!launcher.progress_bar->isVisible());
        QVERIFY(launcher.root->isVisible());
        QTest::qWait(100);
        QVERIFY(starts(folder).isEmpty());
        check_usable_after_failure(launcher, folder);
    }
};

QTEST_MAIN(MissingProgramTest)
#include "missing_program_test.moc"
