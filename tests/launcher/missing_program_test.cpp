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

class MissingProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void missing_program_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("no file") << QStringLiteral("none");
        QTest::addRow("no data folder") << QStringLiteral("no_data");
        QTest::addRow("a directory") << QStringLiteral("directory");
        QTest::addRow("a program beside data/ only") << QStringLiteral("elsewhere");
#ifdef Q_OS_UNIX
        QTest::addRow("a dangling link") << QStringLiteral("dangling");
        QTest::addRow("link to itself") << QStringLiteral("loop");
#endif
    }

    // The file is tested again at every press; nothing starts until it is put right.
    void missing_program()
    {
        QFETCH(QString, kind);
        WorkFolder folder(kind == QStringLiteral("no_data") ? WorkFolder::without_data : WorkFolder::with_data);
        const QString exe = folder.path(EXE_FILE);
        if (kind == QStringLiteral("directory"))
            QVERIFY(QDir(folder.dir.path()).mkpath(EXE_FILE));
        else if (kind == QStringLiteral("dangling"))
            QVERIFY(QFile::link(folder.path(QStringLiteral("data/gone")), exe));
        else if (kind == QStringLiteral("loop"))
            QVERIFY(QFile::link(exe, exe));
        else if (kind == QStringLiteral("elsewhere"))
            QVERIFY(put_stand_in(folder.path(QStringLiteral("tarvik.exe"))));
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
