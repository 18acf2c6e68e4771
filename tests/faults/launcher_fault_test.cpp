// A launcher whose cipher program is missing or cannot be started, through the
// real launcher window and a real press on its start label: it reports in its
// status line and stays usable.
#include "tests/file_bytes.h"

#include "launcher/launcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

const QString MISSING = QStringLiteral("❌ Nie znaleziono tarvik.exe");
const QString STARTED = QStringLiteral("✔ Tarvik 1.0 uruchomiona");
const QString FAILED = QStringLiteral("❌ Błąd: ");

const QFile::Permissions RUNNABLE = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions NOT_RUNNABLE = QFile::ReadOwner | QFile::WriteOwner;

// A fresh working folder, without data/, for one test; the previous working
// folder comes back afterwards.
struct WorkingFolder
{
    QTemporaryDir dir;
    QString previous = QDir::currentPath();

    WorkingFolder() { QDir::setCurrent(dir.path()); }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    [[nodiscard]] QString path(const QString &name) const { return dir.filePath(name); }
};

[[nodiscard]] bool write_program(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    return write_bytes(path, bytes) && QFile::setPermissions(path, permissions);
}

// A program that appends a line to started.txt each time it runs.
[[nodiscard]] bool write_recorder(const WorkingFolder &folder, const QString &path)
{
    const QString script = QStringLiteral("#!/bin/sh\necho started >> '%1'\n").arg(folder.path(QStringLiteral("started.txt")));
    return write_program(path, script.toUtf8(), RUNNABLE);
}

[[nodiscard]] int start_count(const WorkingFolder &folder)
{
    QFile file(folder.path(QStringLiteral("started.txt")));
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

void press(Launcher &launcher)
{
    QTest::mousePress(launcher.play_btn, Qt::LeftButton, {}, launcher.play_btn->rect().center());
}

} // namespace

class LauncherFaultTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void unusable_program_file_data();
    void unusable_program_file();
};

void LauncherFaultTest::unusable_program_file_data()
{
    QTest::addColumn<QString>("kind");
    // 0 when the file counts as missing; otherwise the error of the failed start.
    QTest::addColumn<int>("start_error");

    QTest::addRow("no data folder") << "no_data" << 0;
    QTest::addRow("dangling link") << "dangling" << 0;
    QTest::addRow("link to itself") << "loop" << 0;
    QTest::addRow("directory") << "directory" << 0;
    QTest::addRow("file without the run bit") << "not_runnable" << EACCES;
    QTest::addRow("link to a file without the run bit") << "link_not_runnable" << EACCES;
    QTest::addRow("empty file with the run bit") << "empty" << ENOEXEC;
    QTest::addRow("script with a missing interpreter") << "bad_interpreter" << ENOENT;
}

void LauncherFaultTest::unusable_program_file()
{
    QFETCH(QString, kind);
    QFETCH(int, start_error);
    WorkingFolder folder;
    const QString exe = folder.path(EXE_FILE);
    if (kind != u"no_data")
        QVERIFY(QDir(folder.dir.path()).mkdir(QStringLiteral("data")));
    if (kind == u"dangling") {
        QVERIFY(QFile::link(folder.path(QStringLiteral("data/nie_ma")), exe));
    } else if (kind == u"loop") {
        QVERIFY(QFile::link(exe, exe));
    } else if (kind == u"directory") {
        QVERIFY(QDir(folder.dir.path()).mkdir(EXE_FILE));
    } else if (kind == u"not_runnable") {
        QVERIFY(write_program(exe, "#!/bin/sh\nexit 0\n", NOT_RUNNABLE));
    } else if (kind == u"link_not_runnable") {
        QVERIFY(write_program(folder.path(QStringLiteral("program")), "#!/bin/sh\nexit 0\n", NOT_RUNNABLE));
        QVERIFY(QFile::link(folder.path(QStringLiteral("program")), exe));
    } else if (kind == u"empty") {
        QVERIFY(write_program(exe, QByteArray(), RUNNABLE));
    } else if (kind == u"bad_interpreter") {
        QVERIFY(write_program(exe, "#!/nonexistent/tarvik-interpreter\nexit 0\n", RUNNABLE));
    }

    Launcher launcher;
    launcher.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher.root));

    // The same report on every press: the file is tested again each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        press(launcher);
        const QString status = launcher.status_label->text();
        if (start_error == 0) {
            QCOMPARE(status, MISSING);
        } else {
            QVERIFY2(status.startsWith(FAILED), qPrintable(status));
            const QString description = status.mid(FAILED.size());
            QVERIFY2(description.contains(QString::fromLocal8Bit(std::strerror(start_error))),
                     qPrintable(description));
        }
        QVERIFY(!launcher.progress_bar->isVisible());
        QVERIFY(launcher.root->isVisible());
    }

    // Still usable: the theme switches, and once the program is put right the
    // next press starts it.
    launcher.settings_btn->click();
    QCOMPARE(theme, &DARK);
    launcher.settings_btn->click();
    QCOMPARE(theme, &LIGHT);
    QVERIFY(QDir(folder.dir.path()).mkpath(QStringLiteral("data")));
    if (QFileInfo(exe).isDir())
        QVERIFY(QDir(exe).removeRecursively());
    else
        QFile::remove(exe);
    QVERIFY(!QFileInfo(exe).exists() && !QFileInfo(exe).isSymLink());
    QVERIFY(write_recorder(folder, exe));
    press(launcher);
    QCOMPARE(launcher.status_label->text(), STARTED);
    QVERIFY(!launcher.progress_bar->isVisible());
    QTRY_COMPARE(start_count(folder), 1);
}

QTEST_MAIN(LauncherFaultTest)
#include "launcher_fault_test.moc"
