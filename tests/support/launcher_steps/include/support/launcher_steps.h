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

// What a test row puts into the work folder before the launcher starts.
using Setup = void (*)(const WorkFolder &);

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

// The stand-in for the cipher program (stand_in.cpp), built beside the test programs.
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

// One line for each run of the stand-in in the work folder, in order, its folder
// made canonical ("0 /tmp/folder"); none before the first.
[[nodiscard]] inline QStringList starts(const WorkFolder &folder)
{
    QFile file(folder.path(QStringLiteral("started.txt")));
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
inline void check_usable_after_failure(Launcher &launcher, const WorkFolder &folder)
{
    launcher.settings_btn->click();
    QCOMPARE(launcher.theme, &DARK);
    launcher.settings_btn->click();
    QCOMPARE(launcher.theme, &LIGHT);
    const QString exe = folder.path(EXE_FILE);
    QVERIFY(QDir(folder.dir.path()).mkpath(QStringLiteral("data")));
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
