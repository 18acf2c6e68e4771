// A cipher program that is not there as a file: the launcher reports it at once at
// every press, without an animation, starts nothing and stays usable.
#include "support/launcher_steps.h"
#include "support/no_window_left.h"

#include "launcher/launcher.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

// Each row pairs a folder layout with a setup step, and one test body runs them all. The step
// prepares the fresh folder before the launcher is built, then two presses must each give the
// missing report. The metatype declaration lets the layout type travel as a test data column.
Q_DECLARE_METATYPE(LauncherFolder::Data)

class MissingProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void missing_program_data()
    {
        QTest::addColumn<LauncherFolder::Data>("data");
        QTest::addColumn<Setup>("setup");
        const Setup nothing = [](const LauncherFolder &) {};
        QTest::addRow("no file") << LauncherFolder::with_data << nothing;
        QTest::addRow("no data folder") << LauncherFolder::without_data << nothing;
        // The name exists here but is a directory, so a check for mere existence would not be
        // enough.
        QTest::addRow("a directory") << LauncherFolder::with_data << Setup([](const LauncherFolder &folder) {
            QVERIFY(folder.own.mkpath(EXE_FILE));
        });
        // The one row with a program that could run: a launcher looking beside itself instead of
        // in data/ would start it and leave a record.
        QTest::addRow("a program beside data/ only")
            << LauncherFolder::with_data << Setup([](const LauncherFolder &folder) {
                   QVERIFY(put_stand_in(folder.path(QStringLiteral("tarvik.exe"))));
               });
#ifdef Q_OS_UNIX
        // The link's target, data/gone, is never created, so the name leads to no file.
        QTest::addRow("a dangling link") << LauncherFolder::with_data << Setup([](const LauncherFolder &folder) {
            QVERIFY(QFile::link(folder.path(QStringLiteral("data/gone")), folder.path(EXE_FILE)));
        });
        QTest::addRow("link to itself") << LauncherFolder::with_data << Setup([](const LauncherFolder &folder) {
            QVERIFY(QFile::link(folder.path(EXE_FILE), folder.path(EXE_FILE)));
        });
#endif
    }

    // The file is tested again at every press; nothing starts until it is put right.
    void missing_program()
    {
        QFETCH(LauncherFolder::Data, data);
        QFETCH(Setup, setup);
        LauncherFolder folder(data);
        setup(folder);
        // A QVERIFY that fails in the setup step returns only from that lambda, so without this
        // check the test would go on with an unprepared folder.
        if (QTest::currentTestFailed())
            return;
        Launcher launcher;
        show(launcher);
        StripWatch watch(launcher);
        for (int k = 0; k < 2; ++k) {
            press(launcher);
            QCOMPARE(launcher.status_label->text(), MISSING);
        }
        // One full animation gives 100 widths, as the failed start test counts; here two presses
        // must give none.
        QVERIFY(watch.shows.isEmpty());
        QVERIFY(watch.widths.isEmpty());
        QVERIFY(!launcher.progress_bar->isVisible());
        QVERIFY(launcher.root->isVisible());
        // A program started by mistake runs as its own process and needs a moment to write its
        // record.
        QTest::qWait(100);
        QVERIFY(starts(folder).isEmpty());
        check_usable_after_failure(launcher, folder);
    }
};

QTEST_MAIN(MissingProgramTest)
#include "missing_program_test.moc"
