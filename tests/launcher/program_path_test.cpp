// The launcher reads and starts the files of data/ beside its own program file, not
// those at data/ under its working folder: started from a folder that holds a
// data/tarvik.exe of its own (a terminal in Downloads, "Open with", a file manager)
// it starts the program that it came with. The planted program is a stand-in that
// records its runs in planted_started.txt, built beside this test program.
#include "support/file_bytes.h"
#include "support/launcher_steps.h"
#include "support/no_window_left.h"

#include "launcher/launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

// A grey picture of the launcher's size at `path`.
[[nodiscard]] bool put_picture(const QString &path)
{
    QImage picture(420, 260, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    return picture.save(path, "PNG");
}

} // namespace

class ProgramPathTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void starts_the_program_beside_the_launcher()
    {
        LauncherFolder folder;
        QVERIFY(QDir::current().canonicalPath() != folder.own.canonicalPath());
        QVERIFY(put_stand_in(folder.path(EXE_FILE)));
        QVERIFY(QDir::current().mkdir(QStringLiteral("data")));
        const QString planted = QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIK_PLANTED);
        QVERIFY(QFile::copy(planted, folder.work_path(EXE_FILE)));
        Launcher launcher;
        show(launcher);
        press(launcher);
        QCOMPARE(launcher.status_label->text(), STARTED);
        const QString planted_record = folder.work_path(QStringLiteral("planted_started.txt"));
        QTRY_VERIFY(!starts(folder).isEmpty() || QFile::exists(planted_record));
        QVERIFY2(!QFile::exists(planted_record), "the data/tarvik.exe of the working folder was started");
        QTest::qWait(200);
        QCOMPARE(starts(folder), QStringList(QStringLiteral("0 ") + QDir::current().canonicalPath()));
        QVERIFY(!QFile::exists(planted_record));
    }

    // Nothing beside the launcher: what lies under the working folder is not taken
    // instead.
    void working_folder_is_not_read()
    {
        LauncherFolder folder(LauncherFolder::without_data);
        QVERIFY(QDir::current().mkdir(QStringLiteral("data")));
        QVERIFY(put_stand_in(folder.work_path(EXE_FILE)));
        QVERIFY(put_picture(folder.work_path(QStringLiteral("data/hero.png"))));
        Launcher launcher;
        show(launcher);
        QCOMPARE(launcher.hero_label->text(), QStringLiteral("Brak hero.png"));
        press(launcher);
        QCOMPARE(launcher.status_label->text(), MISSING);
        QTest::qWait(100);
        QVERIFY(starts(folder).isEmpty());
    }

    // The picture beside the launcher is shown whatever the working folder holds.
    void picture_beside_the_launcher()
    {
        LauncherFolder folder;
        QVERIFY(put_picture(folder.path(QStringLiteral("data/hero.png"))));
        QVERIFY(QDir::current().mkdir(QStringLiteral("data")));
        QVERIFY(write_bytes(folder.work_path(QStringLiteral("data/hero.png")), "no picture\n"));
        Launcher launcher;
        show(launcher);
        QVERIFY(launcher.hero_label->text().isEmpty());
        QCOMPARE(launcher.hero_label->size(), QSize(420, 260));
    }
};

QTEST_MAIN(ProgramPathTest)
#include "program_path_test.moc"
