#include "launcher/launcher.h"
#include "tarvik_version.h"
#include "tests/launcher/work_folder.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>

namespace {

const QString MISSING = QStringLiteral("❌ Nie znaleziono tarvik.exe");
const QString LAUNCHING = QStringLiteral("▶ Uruchamianie...");
const QString STARTED = QStringLiteral("✔ ") + TARVIK_VERSION_NAME + QStringLiteral(" uruchomiona");
const QString FAILED = QStringLiteral("❌ Błąd: ");

void write_file(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

const QFile::Permissions RUNNABLE = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions NOT_RUNNABLE = QFile::ReadOwner | QFile::WriteOwner;

// A program that appends its argument count and its working folder to started.txt.
void write_recorder(const WorkFolder &folder, const QString &path)
{
    const QString script
        = QStringLiteral("#!/bin/sh\necho \"$# $(pwd -P)\" >> '%1'\n").arg(folder.path(QStringLiteral("started.txt")));
    write_file(path, script.toUtf8(), RUNNABLE);
}

[[nodiscard]] QStringList starts(const WorkFolder &folder)
{
    QFile file(folder.path(QStringLiteral("started.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Records what the strip goes through: each width it is given once shown, and
// each time it is shown or hidden, with where it stands and the status text at that moment.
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

[[nodiscard]] QList<int> expected_widths(const Launcher &launcher)
{
    const int zero = QFontMetrics(launcher.progress_bar->font()).horizontalAdvance(QLatin1Char('0'));
    QList<int> widths;
    for (int i = 1; i <= 100; ++i)
        widths.append(2 * i * zero);
    return widths;
}

void press(Launcher &launcher)
{
    QTest::mousePress(launcher.play_btn, Qt::LeftButton, {}, launcher.play_btn->rect().center());
}

void show(Launcher &launcher)
{
    launcher.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher.root));
}

// The start label has the focus, and a key is typed into the window.
void type(Launcher &launcher, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    launcher.play_btn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(launcher.root->windowHandle(), key, modifiers);
}

// What a screen reader does to press the start label.
void press_action(Launcher &launcher)
{
    QAccessibleInterface *play = QAccessible::queryAccessibleInterface(launcher.play_btn);
    QVERIFY(play && play->actionInterface());
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class LaunchSequenceTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void missing_program_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("no file") << QStringLiteral("none");
        QTest::addRow("a directory") << QStringLiteral("directory");
        QTest::addRow("a dangling link") << QStringLiteral("dangling");
        QTest::addRow("a program beside data/ only") << QStringLiteral("elsewhere");
    }

    void missing_program()
    {
        QFETCH(QString, kind);
        WorkFolder folder;
        const QString exe = folder.path(EXE_FILE);
        if (kind == QStringLiteral("directory"))
            QVERIFY(QDir(folder.dir.path()).mkpath(EXE_FILE));
        else if (kind == QStringLiteral("dangling"))
            QVERIFY(QFile::link(folder.path(QStringLiteral("data/gone")), exe));
        else if (kind == QStringLiteral("elsewhere"))
            write_recorder(folder, folder.path(QStringLiteral("tarvik.exe")));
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
        QTest::qWait(100);
        QVERIFY(starts(folder).isEmpty());
    }

    void starts_program_data()
    {
        QTest::addColumn<bool>("through_link");
        QTest::addRow("a program") << false;
        QTest::addRow("a link to a program") << true;
    }

    void starts_program()
    {
        QFETCH(bool, through_link);
        WorkFolder folder;
        if (through_link) {
            write_recorder(folder, folder.path(QStringLiteral("real_program")));
            QVERIFY(QFile::link(folder.path(QStringLiteral("real_program")), folder.path(EXE_FILE)));
        } else {
            write_recorder(folder, folder.path(EXE_FILE));
        }
        Launcher launcher;
        show(launcher);
        const QString expected = QStringLiteral("0 ") + QDir::current().canonicalPath();
        for (int k = 1; k <= 2; ++k) {
            press(launcher);
            QCOMPARE(launcher.status_label->text(), STARTED);
            QVERIFY(!launcher.progress_bar->isVisible());
            QTRY_COMPARE(starts(folder).size(), k);
        }
        QTest::qWait(200);
        QCOMPARE(starts(folder), QStringList({ expected, expected }));
        QVERIFY(launcher.root->isVisible());
    }

    void animation()
    {
        WorkFolder folder;
        // With a picture the start label reaches down under the strip.
        QImage picture(420, 260, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QVERIFY(picture.save(folder.path(QStringLiteral("data/hero.png")), "PNG"));
        write_recorder(folder, folder.path(EXE_FILE));
        Launcher launcher;
        show(launcher);
        StripWatch watch(launcher);
        QImage during;
        QString status_during;
        QTimer::singleShot(150, [&] { launcher.settings_btn->click(); });
        QTimer::singleShot(300, [&] {
            status_during = launcher.status_label->text();
            during = launcher.right->grab().toImage();
        });
        QElapsedTimer clock;
        clock.start();
        press(launcher);
        // A lower bound set by the hundred 10 ms pauses.
        QVERIFY(clock.elapsed() >= 1000);

        QCOMPARE(watch.shows.size(), 1);
        QCOMPARE(watch.shows.first().first, QPoint(260, 350));
        QCOMPARE(watch.shows.first().second, LAUNCHING);
        QCOMPARE(watch.widths, expected_widths(launcher));
        QCOMPARE(watch.hides, 1);
        QVERIFY(!launcher.progress_bar->isVisible());
        QCOMPARE(launcher.status_label->text(), STARTED);

        // Half-way the strip runs in green from x = 260 to the panel's edge, in
        // front of the start label, while the theme has switched to dark.
        QVERIFY(!during.isNull());
        QCOMPARE(status_during, LAUNCHING);
        QCOMPARE(theme, &DARK);
        const int y = 350 + launcher.progress_bar->height() / 2;
        QVERIFY(launcher.play_btn->geometry().contains(launcher.play_btn->geometry().right() - 5, y));
        QVERIFY(QColor(during.pixel(259, y)).name() != QStringLiteral("#4caf50"));
        for (int x : { 260, launcher.play_btn->geometry().right() - 5, launcher.right->width() - 1 })
            QVERIFY2(QColor(during.pixel(x, y)).name() == QStringLiteral("#4caf50"), qPrintable(QString::number(x)));
        QCOMPARE(QColor(during.pixel(launcher.right->width() - 1, 5)).name(), QStringLiteral("#2b2b2b"));
        QTRY_COMPARE(starts(folder).size(), 1);
    }

    void keys_start_program_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("starts_it");
        QTest::addRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << true;
        QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false
                                      << true;
        QTest::addRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << false << true;
        QTest::addRow("a letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << false << false;
        QTest::addRow("Space held down, repeating") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true << false;
    }

    void keys_start_program()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, held);
        QFETCH(bool, starts_it);
        WorkFolder folder;
        write_recorder(folder, folder.path(EXE_FILE));
        Launcher launcher;
        show(launcher);
        StripWatch watch(launcher);
        if (held) {
            // The repeats that a held key sends after its first press.
            launcher.play_btn->setFocus(Qt::TabFocusReason);
            QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QStringLiteral(" "), true);
            QApplication::sendEvent(launcher.play_btn, &repeat);
        } else {
            type(launcher, Qt::Key(key), modifiers);
        }
        if (starts_it) {
            QCOMPARE(watch.widths, expected_widths(launcher));
            QCOMPARE(launcher.status_label->text(), STARTED);
            QTRY_COMPARE(starts(folder).size(), 1);
        } else {
            QVERIFY(watch.shows.isEmpty());
            QCOMPARE(launcher.status_label->text(), QStringLiteral("Gotowy"));
            QTest::qWait(100);
            QVERIFY(starts(folder).isEmpty());
        }
    }

    void press_during_animation_is_ignored_data()
    {
        QTest::addColumn<QString>("by");
        QTest::addRow("pointer") << QStringLiteral("pointer");
        QTest::addRow("keyboard") << QStringLiteral("keyboard");
        QTest::addRow("screen reader") << QStringLiteral("screen reader");
    }

    void press_during_animation_is_ignored()
    {
        QFETCH(QString, by);
        WorkFolder folder;
        write_recorder(folder, folder.path(EXE_FILE));
        Launcher launcher;
        show(launcher);
        StripWatch watch(launcher);
        const auto press_it = [&] {
            if (by == QStringLiteral("keyboard"))
                type(launcher, Qt::Key_Return);
            else if (by == QStringLiteral("screen reader"))
                press_action(launcher);
            else
                press(launcher);
        };
        QTimer::singleShot(200, press_it);
        QTimer::singleShot(400, press_it);
        press_it();
        QCOMPARE(watch.widths, expected_widths(launcher));
        QCOMPARE(watch.shows.size(), 1);
        QCOMPARE(launcher.status_label->text(), STARTED);
        QTRY_COMPARE(starts(folder).size(), 1);
        QTest::qWait(200);
        QCOMPARE(starts(folder).size(), 1);
    }

    void other_buttons_do_not_launch()
    {
        WorkFolder folder;
        write_recorder(folder, folder.path(EXE_FILE));
        Launcher launcher;
        show(launcher);
        QTest::mousePress(launcher.play_btn, Qt::RightButton);
        QTest::mousePress(launcher.play_btn, Qt::MiddleButton);
        QTest::mouseRelease(launcher.play_btn, Qt::LeftButton);
        QCOMPARE(launcher.status_label->text(), QStringLiteral("Gotowy"));
        QTest::qWait(100);
        QVERIFY(starts(folder).isEmpty());
    }

    void closing_during_animation_starts_nothing()
    {
        WorkFolder folder;
        write_recorder(folder, folder.path(EXE_FILE));
        Launcher launcher;
        show(launcher);
        StripWatch watch(launcher);
        QTimer::singleShot(200, [&] { launcher.root->close(); });
        press(launcher);
        QVERIFY(!launcher.root->isVisible());
        QVERIFY(watch.widths.size() < 100);
        QTest::qWait(300);
        QVERIFY(starts(folder).isEmpty());
    }

    void failed_start_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("runnable");
        QTest::addColumn<bool>("delete_during");
        QTest::addColumn<int>("error");
        QTest::addRow("no run permission") << QByteArray("#!/bin/sh\n") << false << false << EACCES;
        QTest::addRow("no program format") << QByteArray("\x7f"
                                                         "ELF but nothing more")
                                           << true << false << ENOEXEC;
        QTest::addRow("deleted during the animation") << QByteArray("#!/bin/sh\n") << true << true << ENOENT;
    }

    void failed_start()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, runnable);
        QFETCH(bool, delete_during);
        QFETCH(int, error);
        WorkFolder folder;
        const QString exe = folder.path(EXE_FILE);
        write_file(exe, content, runnable ? RUNNABLE : NOT_RUNNABLE);
        Launcher launcher;
        show(launcher);
        StripWatch watch(launcher);
        if (delete_during)
            QTimer::singleShot(100, [&] { QVERIFY(QFile::remove(exe)); });
        press(launcher);
        QCOMPARE(watch.widths.size(), 100);
        QVERIFY(!launcher.progress_bar->isVisible());
        const QString status = launcher.status_label->text();
        QVERIFY2(status.startsWith(FAILED), qPrintable(status));
        // The system's own words for the failure follow the prefix.
        const QString description = status.mid(FAILED.size());
        QVERIFY2(description.contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(description));
        // The launcher stays usable: the next press tries again.
        if (delete_during) {
            press(launcher);
            QCOMPARE(launcher.status_label->text(), MISSING);
        }
    }
};

QTEST_MAIN(LaunchSequenceTest)
#include "launch_sequence_test.moc"
