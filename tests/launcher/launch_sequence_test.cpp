// The launch sequence with a cipher program in place: a press on the start label, the
// progress animation and the start of the program.
#include "support/launcher_steps.h"
#include "support/no_window_left.h"

#include "launcher/launcher.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The start label has the focus, and a key is typed into the window.
void type(Launcher &launcher, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The key below is sent to the window, and Qt hands it to the widget with the focus; without
    // this line another widget could receive it.
    launcher.play_btn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(launcher.root->windowHandle(), key, modifiers);
}

// What a screen reader does to press the start label.
void press_action(Launcher &launcher)
{
    // The interface stays in the hands of Qt's accessibility cache, so it must not be deleted
    // here.
    QAccessibleInterface *play = QAccessible::queryAccessibleInterface(launcher.play_btn);
    // On failure QVERIFY leaves this helper alone: the failure is recorded, but the calling test
    // runs on.
    QVERIFY(play && play->actionInterface());
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

// One way of pressing the start label.
using Press = void (*)(Launcher &);

// Lets a test table keep the function pointer in a QVariant, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Press)

class LaunchSequenceTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each row as well as after each test without rows.
    void cleanup() { check_no_window_left(); }

    void starts_program_data()
    {
        QTest::addColumn<bool>("through_link");
        QTest::addRow("a program") << false;
#ifdef Q_OS_UNIX
        // Windows' links made without special rights are shortcuts, no programs.
        QTest::addRow("a link to a program") << true;
#endif
    }

    // Presses twice in one window, so the second round shows that the start label works again
    // after a finished sequence.
    void starts_program()
    {
        QFETCH(bool, through_link);
        LauncherFolder folder;
        if (through_link) {
            QVERIFY(put_stand_in(folder.path(QStringLiteral("real_program"))));
            QVERIFY(QFile::link(folder.path(QStringLiteral("real_program")), folder.path(EXE_FILE)));
        } else {
            QVERIFY(put_stand_in(folder.path(EXE_FILE)));
        }
        Launcher launcher;
        show(launcher);
        // canonicalPath() resolves links, so the expected text holds the real path even if the
        // current folder was reached through one.
        const QString expected = QStringLiteral("0 ") + QDir::current().canonicalPath();
        for (int k = 1; k <= 2; ++k) {
            // Returns after the animation is over, so the status text can be compared at once. The
            // program runs on its own, and its entry is therefore waited for.
            press(launcher);
            QCOMPARE(launcher.status_label->text(), STARTED);
            QVERIFY(!launcher.progress_bar->isVisible());
            QTRY_COMPARE(starts(folder).size(), k);
        }
        // QTRY_COMPARE stops as soon as the count fits; this pause gives a surplus start the time
        // to leave its entry.
        QTest::qWait(200);
        QCOMPARE(starts(folder), QStringList({ expected, expected }));
        QVERIFY(launcher.root->isVisible());
    }

    void animation()
    {
        LauncherFolder folder;
        // With a picture the start label reaches down under the strip.
        QImage picture(420, 260, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QVERIFY(picture.save(folder.path(QStringLiteral("data/hero.png")), "PNG"));
        QVERIFY(put_stand_in(folder.path(EXE_FILE)));
        Launcher launcher;
        show(launcher);
        // Set up before the press, so that the first showing of the strip is noticed.
        StripWatch watch(launcher);
        QImage during;
        QString status_during;
        // Both timers must be set before the press, which returns when the animation has ended;
        // they fire while it runs. The click at 150 ms comes before the picture at 300 ms, so the
        // picture shows the new theme.
        QTimer::singleShot(150, launcher.root, [&] { launcher.settings_btn->click(); });
        QTimer::singleShot(300, launcher.root, [&] {
            status_during = launcher.status_label->text();
            during = launcher.right->grab().toImage();
        });
        QElapsedTimer clock;
        clock.start();
        // The timers' functions write to locals of this test by reference, which works because
        // they fire within this call.
        press(launcher);
        // A lower bound set by the hundred 10 ms pauses.
        QVERIFY(clock.elapsed() >= 1000);

        // A single entry means that the strip was not hidden and shown anew during the run, not
        // even by the theme switch.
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
        QCOMPARE(launcher.theme, &DARK);
        // The middle row of the strip, whose top is at 350.
        const int y = 350 + launcher.progress_bar->height() / 2;
        // Guards the test's own arrangement: if the label did not reach down to this row, the
        // sample 5 pixels inside its right edge could not show that the strip lies in front.
        QVERIFY(launcher.play_btn->geometry().contains(launcher.play_btn->geometry().right() - 5, y));
        // The last column before the strip's left end at 260.
        QVERIFY(QColor(during.pixel(259, y)).name() != QStringLiteral("#4caf50"));
        for (int x : { 260, launcher.play_btn->geometry().right() - 5, launcher.right->width() - 1 })
            QVERIFY2(QColor(during.pixel(x, y)).name() == QStringLiteral("#4caf50"), qPrintable(QString::number(x)));
        // Row 5 lies above the strip, so this pixel shows the panel's own background in the dark
        // theme.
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
        // The keypad's key has its own code and carries a modifier, so a handler that looks for
        // Return alone or for no modifiers would miss it.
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
        LauncherFolder folder;
        QVERIFY(put_stand_in(folder.path(EXE_FILE)));
        Launcher launcher;
        show(launcher);
        StripWatch watch(launcher);
        if (held) {
            // The repeats that a held key sends after its first press.
            launcher.play_btn->setFocus(Qt::TabFocusReason);
            // The last argument marks the event as a repeat, which QTest::keyClick cannot do, so
            // the event is made by hand and sent straight to the label.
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
            // No strip, an unchanged status line and, after a pause, no entry: the key has not
            // begun the sequence at any stage.
            QVERIFY(watch.shows.isEmpty());
            QCOMPARE(launcher.status_label->text(), READY);
            QTest::qWait(100);
            QVERIFY(starts(folder).isEmpty());
        }
    }

    void press_during_animation_is_ignored_data()
    {
        QTest::addColumn<Press>("press_it");
        QTest::addRow("pointer") << Press(press);
        // The lambda captures nothing, so it converts to the same plain pointer type as the two
        // named functions.
        QTest::addRow("keyboard") << Press([](Launcher &launcher) { type(launcher, Qt::Key_Return); });
        QTest::addRow("screen reader") << Press(press_action);
    }

    void press_during_animation_is_ignored()
    {
        QFETCH(Press, press_it);
        LauncherFolder folder;
        QVERIFY(put_stand_in(folder.path(EXE_FILE)));
        Launcher launcher;
        show(launcher);
        StripWatch watch(launcher);
        QTimer::singleShot(200, launcher.root, [&] { press_it(launcher); });
        QTimer::singleShot(400, launcher.root, [&] { press_it(launcher); });
        // This first press holds the test until the animation ends; the two timers press again
        // from within it, at 200 and 400 ms.
        press_it(launcher);
        // A second animation, nested or restarted, would add widths to this list.
        QCOMPARE(watch.widths, expected_widths(launcher));
        QCOMPARE(watch.shows.size(), 1);
        QCOMPARE(launcher.status_label->text(), STARTED);
        QTRY_COMPARE(starts(folder).size(), 1);
        QTest::qWait(200);
        QCOMPARE(starts(folder).size(), 1);
    }

    void other_buttons_do_not_launch()
    {
        LauncherFolder folder;
        QVERIFY(put_stand_in(folder.path(EXE_FILE)));
        Launcher launcher;
        show(launcher);
        QTest::mousePress(launcher.play_btn, Qt::RightButton);
        QTest::mousePress(launcher.play_btn, Qt::MiddleButton);
        // A left release without a press before it.
        QTest::mouseRelease(launcher.play_btn, Qt::LeftButton);
        QCOMPARE(launcher.status_label->text(), READY);
        QTest::qWait(100);
        QVERIFY(starts(folder).isEmpty());
    }

    void closing_during_animation_starts_nothing()
    {
        LauncherFolder folder;
        QVERIFY(put_stand_in(folder.path(EXE_FILE)));
        Launcher launcher;
        show(launcher);
        StripWatch watch(launcher);
        // Closes the window while press() below is still running, so the sequence has to notice
        // this between two of its pauses and return.
        QTimer::singleShot(200, launcher.root, [&] { launcher.root->close(); });
        press(launcher);
        QVERIFY(!launcher.root->isVisible());
        // A full run makes a hundred pauses; fewer widths than that show that it broke off early.
        QVERIFY(watch.widths.size() < 100);
        // Time for a program started by mistake to leave its entry.
        QTest::qWait(300);
        QVERIFY(starts(folder).isEmpty());
    }
};

QTEST_MAIN(LaunchSequenceTest)
#include "launch_sequence_test.moc"
