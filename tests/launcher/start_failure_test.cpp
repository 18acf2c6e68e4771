// A cipher program that is there but cannot be started: the launcher runs its whole
// animation, reports the system's own words in its status line at every press and
// stays usable.
#include "support/file_bytes.h"
#include "support/launcher_steps.h"
#include "support/no_window_left.h"
#include "support/system_error_text.h"
#include "support/unshared_file.h"

#include "launcher/launcher.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <optional>

namespace {

// The press ended in the report of a failed start with the system's own words for
// `error` (errno on Unix, a system error code on Windows), and the launcher is back
// at rest.
void check_failed(const Launcher &launcher, int error)
{
    QVERIFY(!launcher.progress_bar->isVisible());
    QVERIFY(launcher.root->isVisible());
    const QString status = launcher.status_label->text();
    QVERIFY2(status.startsWith(FAILED), qPrintable(status));
    const QString description = status.mid(FAILED.size());
#ifdef Q_OS_WIN
    // Windows' whole description, with the program's path where it names the file.
    QCOMPARE(description, windows_error_text(DWORD(error), beside_launcher(EXE_FILE)));
#else
    QVERIFY2(description.contains(errno_text(error)), qPrintable(description));
#endif
}

} // namespace

class StartFailureTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void failed_start_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("runnable");
        QTest::addColumn<bool>("through_link"); // the program's name is a link to the file
        QTest::addColumn<bool>("delete_during"); // the file goes while the animation runs
        QTest::addColumn<bool>("held"); // another program holds the file open, sharing it with none
        QTest::addColumn<int>("error");
#ifdef Q_OS_UNIX
        const QByteArray script = "#!/bin/sh\nexit 0\n";
        QTest::addRow("no run permission") << script << false << false << false << false << EACCES;
        QTest::addRow("link to a file without the run bit") << script << false << true << false << false << EACCES;
        QTest::addRow("empty file with the run bit") << QByteArray() << true << false << false << false << ENOEXEC;
        QTest::addRow("no program format") << QByteArray("\x7f"
                                                         "ELF but nothing more")
                                           << true << false << false << false << ENOEXEC;
        QTest::addRow("script with a missing interpreter")
            << QByteArray("#!/nonexistent/tarvik-interpreter\nexit 0\n") << true << false << false << false << ENOENT;
        QTest::addRow("deleted during the animation") << script << true << false << true << false << ENOENT;
#endif
#ifdef Q_OS_WIN
        const QByteArray program = read_bytes(stand_in_path());
        QTest::addRow("a text file") << QByteArray("no program here\r\n") << true << false << false << false
                                     << int(ERROR_BAD_EXE_FORMAT);
        QTest::addRow("an empty file") << QByteArray() << true << false << false << false << int(ERROR_BAD_EXE_FORMAT);
        QTest::addRow("a program cut off after its headers")
            << program.first(1024) << true << false << false << false << int(ERROR_BAD_EXE_FORMAT);
        QTest::addRow("a program held open by another")
            << program << true << false << false << true << int(ERROR_SHARING_VIOLATION);
        QTest::addRow("deleted during the animation")
            << program << true << false << true << false << int(ERROR_FILE_NOT_FOUND);
#endif
    }

    void failed_start()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, runnable);
        QFETCH(bool, through_link);
        QFETCH(bool, delete_during);
        QFETCH(bool, held);
        QFETCH(int, error);
        LauncherFolder folder;
        const QString exe = folder.path(EXE_FILE);
        const QString file = through_link ? folder.path(QStringLiteral("program")) : exe;
        QVERIFY(write_bytes(file, content, runnable ? RUNNABLE : NOT_RUNNABLE));
        if (through_link)
            QVERIFY(QFile::link(file, exe));
#ifdef Q_OS_WIN
        std::optional<UnsharedFile> holder;
        if (held)
            QVERIFY(holder.emplace(exe).is_open());
#else
        QVERIFY(!held);
#endif
        Launcher launcher;
        show(launcher);
        StripWatch watch(launcher);
        if (delete_during)
            QTimer::singleShot(100, launcher.root, [&] { QVERIFY(QFile::remove(exe)); });

        press(launcher);
        QCOMPARE(watch.widths.size(), 100);
        check_failed(launcher, error);
        // The file is tested again at the next press: a deleted one is missing, any
        // other fails the same way again.
        press(launcher);
        if (delete_during)
            QCOMPARE(launcher.status_label->text(), MISSING);
        else
            check_failed(launcher, error);
#ifdef Q_OS_WIN
        holder.reset();
#endif
        check_usable_after_failure(launcher, folder);
    }
};

QTEST_MAIN(StartFailureTest)
#include "start_failure_test.moc"
