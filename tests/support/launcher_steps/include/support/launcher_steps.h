#pragma once

#include "support/file_bytes.h"
#include "support/work_folder.h"

#include "launcher/launcher.h"
#include "tarvik_version.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPushButton>
#include <QResizeEvent>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The launcher as a user meets it, and a stand-in for the cipher program it starts.

inline const QString READY = QStringLiteral("Gotowy");
inline const QString MISSING = QStringLiteral("❌ Nie znaleziono tarvik.exe");
inline const QString LAUNCHING = QStringLiteral("▶ Uruchamianie...");
inline const QString STARTED = QStringLiteral("✔ ") + TARVIK_VERSION_NAME + QStringLiteral(" uruchomiona");
inline const QString FAILED = QStringLiteral("❌ Błąd: ");

// The two folders of a launcher under test. The launcher reads data/ beside its own
// program file, which is the test program: each launcher test program has a folder of
// its own in the build tree, and this puts a fresh data/ there (or none) and takes
// away afterwards whatever the test added to that folder. The working folder is a
// fresh one of its own, where the stand-in records its runs.
struct LauncherFolder
{
    enum Data { with_data, without_data };

    WorkFolder work { WorkFolder::without_data };
    QDir own { QCoreApplication::applicationDirPath() };
    QStringList before;

    explicit LauncherFolder(Data data = with_data)
    {
        // A data/ left by a run that was cut short.
        QDir(own.filePath(QStringLiteral("data"))).removeRecursively();
        before = entries();
        if (data == with_data)
            own.mkdir(QStringLiteral("data"));
    }
    ~LauncherFolder()
    {
        for (const QString &name : entries()) {
            if (before.contains(name))
                continue;
            const QFileInfo entry(own.filePath(name));
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }
    LauncherFolder(const LauncherFolder &) = delete;
    LauncherFolder &operator=(const LauncherFolder &) = delete;

    // `name` in the launcher's own folder, as it names its data files: EXE_FILE,
    // "data/hero.png".
    [[nodiscard]] QString path(const QString &name) const { return own.filePath(name); }
    // `name` in the working folder.
    [[nodiscard]] QString work_path(const QString &name) const { return work.path(name); }

    [[nodiscard]] QStringList entries() const
    {
        return own.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
};

// What a test row puts into the launcher's folders before the launcher starts.
using Setup = void (*)(const LauncherFolder &);

Q_DECLARE_METATYPE(Setup)

inline const QFile::Permissions RUNNABLE = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
inline const QFile::Permissions NOT_RUNNABLE = QFile::ReadOwner | QFile::WriteOwner;

inline void show(Launcher &launcher)
{
    launcher.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher.root));
}

// A press of the pointer's left button on the start label.
inline void press(Launcher &launcher)
{
    QTest::mousePress(launcher.play_btn, Qt::LeftButton, {}, launcher.play_btn->rect().center());
}

// The stand-in for the cipher program (stand_in.cpp), copied beside each test program.
// Each run of it appends a line to started.txt in its working folder: the number of
// its arguments and that folder.
[[nodiscard]] inline QString stand_in_path()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVIK_STAND_IN);
}

// A copy of the stand-in at `path`.
[[nodiscard]] inline bool put_stand_in(const QString &path)
{
    return QFile::copy(stand_in_path(), path);
}

// One line for each run of the stand-in in the working folder, in order, its folder
// made canonical ("0 /tmp/folder"); none before the first.
[[nodiscard]] inline QStringList starts(const LauncherFolder &folder)
{
    QFile file(folder.work_path(QStringLiteral("started.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines) {
        const qsizetype space = line.indexOf(u' ');
        line = line.first(space + 1) + QFileInfo(line.sliced(space + 1)).canonicalFilePath();
    }
    return lines;
}

// Records what the progress strip goes through: each width it is given once shown,
// and each time it is shown or hidden, with where it stands and the status text at
// that moment.
class StripWatch : public QObject
{
public:
    explicit StripWatch(Launcher &launcher)
        : launcher(launcher)
    {
        launcher.progress_bar->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // The size given while it was hidden arrives with the first show; only
        // the widths of the animation count.
        if (event->type() == QEvent::Resize && !shows.isEmpty())
            widths.append(static_cast<QResizeEvent *>(event)->size().width());
        else if (event->type() == QEvent::Show)
            shows.append({ launcher.progress_bar->pos(), launcher.status_label->text() });
        else if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }

    Launcher &launcher;
    QList<int> widths;
    QList<QPair<QPoint, QString>> shows;
    int hides = 0;
};

// The widths of the strip through one animation: two zeros wider at each of its
// hundred steps.
[[nodiscard]] inline QList<int> expected_widths(const Launcher &launcher)
{
    const int zero = QFontMetrics(launcher.progress_bar->font()).horizontalAdvance(QLatin1Char('0'));
    QList<int> widths;
    for (int i = 1; i <= 100; ++i)
        widths.append(2 * i * zero);
    return widths;
}

// After a press that started nothing the launcher is still usable: the theme
// switches there and back, and once the stand-in takes the place of whatever stood at
// the cipher program's name, the next press starts it.
inline void check_usable_after_failure(Launcher &launcher, const LauncherFolder &folder)
{
    launcher.settings_btn->click();
    QCOMPARE(launcher.theme, &DARK);
    launcher.settings_btn->click();
    QCOMPARE(launcher.theme, &LIGHT);
    const QString exe = folder.path(EXE_FILE);
    QVERIFY(folder.own.mkpath(QStringLiteral("data")));
    if (QFileInfo(exe).isDir())
        QVERIFY(QDir(exe).removeRecursively());
    else
        QFile::remove(exe);
    QVERIFY(!QFileInfo(exe).exists() && !QFileInfo(exe).isSymLink());
    QVERIFY(put_stand_in(exe));
    press(launcher);
    QCOMPARE(launcher.status_label->text(), STARTED);
    QVERIFY(!launcher.progress_bar->isVisible());
    QTRY_COMPARE(starts(folder).size(), 1);
}
