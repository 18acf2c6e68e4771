/*
 * Checks the launcher's window against fixed sizes, places, texts and colours, and its answers to
 * pointer, keyboard and theme switch. Each test prepares a LauncherFolder before it makes the
 * Launcher, so that icon and picture are in place, or missing on purpose, when the launcher looks
 * for them. Colours are read back from images of the widgets rather than from style settings.
 * Table rows exist before folder and launcher do, so they carry functions: an Element picks the
 * widget and a Setup fills the folder.
 */
#include "support/file_bytes.h"
#include "support/launcher_steps.h"
#include "support/no_window_left.h"
#include "support/painting.h"

#include "launcher/launcher.h"
#include "tarvik_version.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using Element = QWidget *(*)(Launcher &);
// Has to stand outside the namespaces and ahead of the first use of Element in addColumn or
// QFETCH.
Q_DECLARE_METATYPE(Element)

namespace {

// A failing QVERIFY leaves this function alone, so a caller that must not go on has to ask
// QTest::currentTestFailed().
void write_picture(const LauncherFolder &folder, QSize size)
{
    // Left half red, right half blue, so a stretch can be told from a crop.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so the image is no longer being
    // painted on when it is saved. A picture 4 wide gets red in columns 0 and 1 and stays blue in
    // 2 and 3.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    QVERIFY(image.save(folder.path(QStringLiteral("data/hero.png")), "PNG"));
}

// A red picture of 40 x 20 pixels in JPEG, as Qt writes it. The test writes these
// bytes rather than have Qt's JPEG plugin write them: the plugin brings in libjpeg,
// whose thread-local storage GCC 12's LeakSanitizer can misread when the program
// ends, and then it crashes.
const char RED_JPEG[]
    = "/9j/4AAQSkZJRgABAQEAYABgAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAx"
      "NDQ0Hyc5PTgyPC4zNDL/2wBDAQkJCQwLDBgNDRgyIRwhMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIy"
      "MjIyMjIyMjL/wAARCAAUACgDASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUF"
      "BAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVW"
      "V1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi"
      "4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAEC"
      "AxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVm"
      "Z2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq"
      "8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDi6KKK+ZP3EKKKKACiiigAooooAKKKKACiiigD/9k=";

// The width of a "0" in the widget's own font, the unit in which the list box's width is expected.
[[nodiscard]] int zero_width(const QWidget *widget)
{
    return QFontMetrics(widget->font()).horizontalAdvance(QLatin1Char('0'));
}

// Shown and active, so that keys typed into the window reach its focus widget.
void show_active(Launcher &launcher)
{
    show(launcher);
    // Tab moves the focus as the user sees it only in an active window, and focusWidget() reports
    // nothing without one.
    launcher.root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(launcher.root));
}

void tab(Launcher &launcher)
{
    QTest::keyClick(launcher.root->windowHandle(), Qt::Key_Tab);
}

// Centred in whole pixels: the room left and right of the widget differs by at most
// the one pixel that an odd difference of widths leaves over.
[[nodiscard]] bool centred(const QWidget *widget, int outer_width)
{
    // x() counts from the parent's left edge, so outer_width must be the parent's width. A widget
    // 100 wide at x = 100 in a parent of 301 has 100 left and 101 right, which still passes.
    const int left_room = widget->x();
    const int right_room = outer_width - widget->x() - widget->width();
    return qAbs(left_room - right_room) <= 1;
}

// The name has the form "#rrggbb" without the alpha value, so it compares directly with the
// colours in the tables.
[[nodiscard]] QString pixel(const QImage &image, QPoint at)
{
    return image.pixelColor(at).name();
}

} // namespace

class LauncherWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each table row too, so a window left over is reported with the row that left it.
    void cleanup() { check_no_window_left(); }

    void window_is_fixed()
    {
        LauncherFolder folder;
        Launcher launcher;
        show(launcher);
        QCOMPARE(launcher.root->windowTitle(), QStringLiteral("Tarvik Launcher"));
        QCOMPARE(launcher.root->size(), QSize(720, 400));
        QCOMPARE(launcher.root->minimumSize(), QSize(720, 400));
        QCOMPARE(launcher.root->maximumSize(), QSize(720, 400));
        // Minimum and maximum are the same size, so Qt must cut this request back to 720 x 400.
        launcher.root->resize(900, 600);
        QCOMPARE(launcher.root->size(), QSize(720, 400));
    }

    void window_icon_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("set");
        QTest::addRow("the project's icon") << Setup([](const LauncherFolder &folder) {
            // Copied beside this test program when it is built.
            const QString source = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarvik.ico"));
            // The copy gives the launcher the file in its own data folder, where it looks for it,
            // and leaves the built one untouched.
            QVERIFY(QFile::copy(source, folder.path(QStringLiteral("data/tarvik.ico"))));
        }) << true;
        QTest::addRow("no icon file") << Setup([](const LauncherFolder &) {}) << false;
        QTest::addRow("a file that is no icon") << Setup([](const LauncherFolder &folder) {
            // The file exists but cannot be read as an icon, so the launcher must go by the result
            // of loading and not by the file's presence.
            QVERIFY(write_bytes(folder.path(QStringLiteral("data/tarvik.ico")), "no icon here"));
        }) << false;
    }

    void window_icon()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, set);
        LauncherFolder folder;
        setup(folder);
        // The QVERIFY inside a setup ends the lambda, not this test, so a failed preparation has
        // to be caught here.
        if (QTest::currentTestFailed())
            return;
        Launcher launcher;
        // windowIcon() can fall back on the application's icon, so it cannot tell whether the
        // launcher set one; this attribute can.
        QCOMPARE(launcher.root->testAttribute(Qt::WA_SetWindowIcon), set);
        if (set) {
            const QList<QSize> sizes = launcher.root->windowIcon().availableSizes();
            // The smallest and the largest size asked for must both be there, which shows that the
            // file's separate images were taken over and not a single one.
            QVERIFY(sizes.contains(QSize(16, 16)));
            QVERIFY(sizes.contains(QSize(256, 256)));
        }
    }

    void colours_data()
    {
        QTest::addColumn<Element>("element");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text");
        // Each name here needs its entry in keys below: for a missing one, operator[] of a const
        // QMap gives an empty default, and the row would expect no background colour at all.
        const QMap<QString, Element> elements {
            { QStringLiteral("root"), [](Launcher &l) -> QWidget * { return l.root; } },
            { QStringLiteral("left"), [](Launcher &l) -> QWidget * { return l.left; } },
            { QStringLiteral("right"), [](Launcher &l) -> QWidget * { return l.right; } },
            { QStringLiteral("title"), [](Launcher &l) -> QWidget * { return l.title; } },
            { QStringLiteral("subtitle"), [](Launcher &l) -> QWidget * { return l.subtitle; } },
            { QStringLiteral("status_label"), [](Launcher &l) -> QWidget * { return l.status_label; } },
            { QStringLiteral("settings_btn"), [](Launcher &l) -> QWidget * { return l.settings_btn; } },
            { QStringLiteral("hero_label"), [](Launcher &l) -> QWidget * { return l.hero_label; } },
            { QStringLiteral("play_btn"), [](Launcher &l) -> QWidget * { return l.play_btn; } },
        };
        // Which key colours an element's background and its text.
        const QMap<QString, QPair<QString, QString>> keys {
            { QStringLiteral("root"), { QStringLiteral("bg"), {} } },
            { QStringLiteral("left"), { QStringLiteral("panel"), {} } },
            { QStringLiteral("right"), { QStringLiteral("bg"), {} } },
            { QStringLiteral("title"), { QStringLiteral("panel"), QStringLiteral("text") } },
            { QStringLiteral("subtitle"), { QStringLiteral("panel"), QStringLiteral("text") } },
            { QStringLiteral("status_label"), { QStringLiteral("panel"), QStringLiteral("text") } },
            { QStringLiteral("settings_btn"), { QStringLiteral("panel"), QStringLiteral("text") } },
            { QStringLiteral("hero_label"), { QStringLiteral("bg"), {} } },
            { QStringLiteral("play_btn"), { QStringLiteral("button"), {} } },
        };
        // The start label's red is the same in both themes, so its rows check that a theme switch
        // leaves it alone.
        const QMap<QString, QMap<QString, QString>> themes {
            { QStringLiteral("light"),
                { { QStringLiteral("bg"), QStringLiteral("#d0d0d0") },
                    { QStringLiteral("panel"), QStringLiteral("#c4c4c4") },
                    { QStringLiteral("text"), QStringLiteral("#000000") },
                    { QStringLiteral("button"), QStringLiteral("#cc3333") } } },
            { QStringLiteral("dark"),
                { { QStringLiteral("bg"), QStringLiteral("#2b2b2b") },
                    { QStringLiteral("panel"), QStringLiteral("#1f1f1f") },
                    { QStringLiteral("text"), QStringLiteral("#ffffff") },
                    { QStringLiteral("button"), QStringLiteral("#cc3333") } } },
        };
        // No press and two presses give light, one gives dark, so the last round proves the way
        // back. Nine elements in three rounds make 27 rows.
        for (int presses = 0; presses <= 2; ++presses) {
            // themes is const, so operator[] returns a copy; the const reference keeps that copy
            // alive to the end of the loop's body. The same goes for the pair taken from keys.
            const auto &colours = themes[presses == 1 ? QStringLiteral("dark") : QStringLiteral("light")];
            for (auto it = elements.cbegin(); it != elements.cend(); ++it) {
                const auto &[background, text] = keys[it.key()];
                // The start label's text is white in both themes.
                const QString text_colour
                    = it.key() == QStringLiteral("play_btn") ? QStringLiteral("#ffffff") : colours.value(text);
                // The row's name comes from a printf-like pattern, for instance "title after 1
                // presses". An element without a text key gets an empty text colour from value(),
                // and colours() then skips its text check.
                QTest::addRow("%s after %d presses", qPrintable(it.key()), presses)
                    << it.value() << presses << colours[background] << text_colour;
            }
        }
    }

    void colours()
    {
        QFETCH(Element, element);
        QFETCH(int, presses);
        QFETCH(QString, background);
        QFETCH(QString, text);
        LauncherFolder folder;
        // With a picture in place hero_label shows that and not the replacement text, which has a
        // test of its own.
        write_picture(folder, QSize(40, 20));
        Launcher launcher;
        show(launcher);
        for (int k = 0; k < presses; ++k)
            QTest::mouseClick(launcher.settings_btn, Qt::LeftButton);
        // The widget is picked after the presses, from the launcher of this very row.
        QWidget *widget = element(launcher);
        if (widget == launcher.hero_label) {
            // The picture covers its label; the background shows once it is gone.
            launcher.hero_label->clear();
        }
        const QImage painted = own_painting(widget);
        // The background is judged by the image's main colour, the text merely by whether its
        // colour occurs.
        QCOMPARE(main_colour(painted), background);
        if (!text.isEmpty())
            QVERIFY2(paints_colour(painted, text), qPrintable(text));
    }

    void list_box_colours_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text");
        QTest::addRow("light") << 0 << QStringLiteral("#d0d0d0") << QStringLiteral("#000000");
        QTest::addRow("dark") << 1 << QStringLiteral("#2b2b2b") << QStringLiteral("#ffffff");
        QTest::addRow("light again") << 2 << QStringLiteral("#d0d0d0") << QStringLiteral("#000000");
    }

    // The one entry is selected and covers the list; its view paints the rest in
    // the palette's base and text colours.
    void list_box_colours()
    {
        QFETCH(int, presses);
        QFETCH(QString, background);
        QFETCH(QString, text);
        LauncherFolder folder;
        Launcher launcher;
        show(launcher);
        for (int k = 0; k < presses; ++k)
            launcher.toggle_theme();
        // The list paints its entries on its viewport, so the palette that counts is the
        // viewport's and not the box's.
        const QPalette palette = launcher.version_box->viewport()->palette();
        QCOMPARE(palette.color(QPalette::Base).name(), background);
        QCOMPARE(palette.color(QPalette::Text).name(), text);
        // A selected entry is painted in the highlight colours and would hide the two colours
        // under test.
        launcher.version_box->selectionModel()->clear();
        const QImage painted = launcher.version_box->viewport()->grab().toImage();
        QCOMPARE(main_colour(painted), background);
        QVERIFY(paints_colour(painted, text));
    }

    void list_box()
    {
        LauncherFolder folder;
        Launcher launcher;
        show(launcher);
        QListWidget *box = launcher.version_box;
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->item(0)->text(), TARVIK_VERSION_NAME);
        QVERIFY(box->item(0)->isSelected());
        // Measured on the viewport, so the box's frame does not count towards the twenty zeros.
        QCOMPARE(box->viewport()->width(), 20 * zero_width(box));
        // Together with the next line: room for one line of text but not for two.
        QVERIFY(box->viewport()->height() >= QFontMetrics(box->font()).lineSpacing());
        QVERIFY(box->viewport()->height() < 2 * QFontMetrics(box->font()).lineSpacing());
        QVERIFY(!box->horizontalScrollBar()->isVisible());
        QVERIFY(!box->verticalScrollBar()->isVisible());
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        // The second click hits the lowest row of pixels, where a gap under the entry would be; a
        // click there must not take the selection away.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, box->viewport()->height() - 1));
        QVERIFY(box->item(0)->isSelected());
        // Choosing the version neither starts the sequence nor touches the theme.
        QCOMPARE(launcher.status_label->text(), READY);
        QCOMPARE(launcher.theme, &LIGHT);
    }

    void layout()
    {
        LauncherFolder folder;
        // Twice the size at which the picture is shown, so the sums below also prove that the
        // label takes 260 pixels in height and not 520.
        write_picture(folder, QSize(840, 520));
        Launcher launcher;
        show(launcher);
        // Stacked from the top, centred, with neighbours' margins added up.
        const QList<QPair<QWidget *, int>> left_column {
            { launcher.title, 15 },
            { launcher.subtitle, 15 + 5 },
            { launcher.version_box, 5 + 5 },
            { launcher.status_label, 5 + 10 },
            { launcher.settings_btn, 10 + 10 },
        };
        // Holds the first free row under the widget before. With a title 30 high, the title lies
        // at 15, bottom becomes 45 and the subtitle must start at 45 + 20 = 65.
        int bottom = 0;
        int widest = 0;
        for (const auto &[widget, gap] : left_column) {
            QCOMPARE(widget->y(), bottom + gap);
            QVERIFY2(centred(widget, launcher.left->width()), widget->metaObject()->className());
            // QRect::bottom() is the last row inside the rectangle, one less than y + height,
            // hence the + 1.
            bottom = widget->geometry().bottom() + 1;
            widest = qMax(widest, widget->width());
        }
        // The left panel is just as wide as its widest element, without a margin at the sides, and
        // the right panel takes what is left of the 720.
        QCOMPARE(launcher.left->geometry(), QRect(0, 0, widest, 400));
        QCOMPARE(launcher.right->geometry(), QRect(widest, 0, 720 - widest, 400));

        QCOMPARE(launcher.hero_label->y(), 20);
        // The picture's top at 20, its height of 260, the 20 below it and the label's own 10 add
        // up to 310.
        QCOMPARE(launcher.play_btn->y(), 20 + 260 + 20 + 10);
        QVERIFY(centred(launcher.play_btn, launcher.right->width()));
        const QFontMetrics play(launcher.play_btn->font());
        // Twelve zeros wide and two lines high in the label's own font, so the expected size
        // follows whatever font the platform supplies.
        QCOMPARE(
            launcher.play_btn->size(), QSize(12 * play.horizontalAdvance(QLatin1Char('0')), 2 * play.lineSpacing()));
        QCOMPARE(launcher.play_btn->text(), QStringLiteral("WŁĄCZ"));
        QVERIFY(launcher.play_btn->font().bold());
        QVERIFY(!launcher.progress_bar->isVisible());
        // The strip belongs to the right panel, so its coordinates count from there and the panel
        // cuts it off at its edge.
        QCOMPARE(launcher.progress_bar->parentWidget(), launcher.right);
    }

    void wide_status_widens_left_panel()
    {
        LauncherFolder folder;
        Launcher launcher;
        show(launcher);
        const int before = launcher.left->width();
        launcher.status_label->setText(QStringLiteral("A status line far wider than any other element here"));
        // The new width arrives with the layout's next pass through the event loop, so the
        // comparison is repeated until it fits.
        QTRY_COMPARE(launcher.left->width(), launcher.status_label->sizeHint().width());
        QVERIFY(launcher.left->width() > before);
        QCOMPARE(launcher.right->x(), launcher.left->width());
        // The window keeps its 720 pixels, so what the left panel gains the right one loses.
        QCOMPARE(launcher.right->width(), 720 - launcher.left->width());
    }

    void hover_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addRow("light") << 0;
        QTest::addRow("dark") << 1;
    }

    void hover()
    {
        QFETCH(int, presses);
        LauncherFolder folder;
        Launcher launcher;
        show(launcher);
        for (int k = 0; k < presses; ++k)
            launcher.toggle_theme();
        QTest::mouseMove(launcher.play_btn, launcher.play_btn->rect().center());
        // The pointer's move reaches the label through the event loop, hence the repeated
        // comparison.
        QTRY_COMPARE(main_colour(own_painting(launcher.play_btn)), QStringLiteral("#b52b2b"));
        QVERIFY(paints_colour(own_painting(launcher.play_btn), QStringLiteral("#ffffff")));
        // Moving onto the left panel takes the pointer off the label, which must bring the resting
        // colour back.
        QTest::mouseMove(launcher.left, launcher.left->rect().center());
        QTRY_COMPARE(main_colour(own_painting(launcher.play_btn)), QStringLiteral("#cc3333"));
        QVERIFY(paints_colour(own_painting(launcher.play_btn), QStringLiteral("#ffffff")));
    }

    void theme_switch_resets_hovered_start_label()
    {
        LauncherFolder folder;
        Launcher launcher;
        show(launcher);
        QTest::mouseMove(launcher.play_btn, launcher.play_btn->rect().center());
        QTRY_COMPARE(main_colour(own_painting(launcher.play_btn)), QStringLiteral("#b52b2b"));
        // The theme is switched by keyboard, because a click would take the pointer off the start
        // label and so hide the case under test.
        launcher.settings_btn->setFocus();
        QTest::keyClick(launcher.settings_btn, Qt::Key_Space);
        QCOMPARE(launcher.theme, &DARK);
        QCOMPARE(main_colour(own_painting(launcher.play_btn)), QStringLiteral("#cc3333"));
        // Still resting on it: the plain colour stays until it leaves and enters anew.
        QTest::mouseMove(launcher.play_btn, launcher.play_btn->rect().center() + QPoint(3, 3));
        // The colour is expected to stay, so a repeated comparison would pass at once, before the
        // move is handled. The wait lets the move arrive first.
        QTest::qWait(20);
        QCOMPARE(main_colour(own_painting(launcher.play_btn)), QStringLiteral("#cc3333"));
        QTest::mouseMove(launcher.left, launcher.left->rect().center());
        // Off the label and on again: the fresh entry is what brings the hover colour back after a
        // theme switch.
        QTest::mouseMove(launcher.play_btn, launcher.play_btn->rect().center());
        QTRY_COMPARE(main_colour(own_painting(launcher.play_btn)), QStringLiteral("#b52b2b"));
    }

    // The window opens with the focus on the version box; Tab goes on to
    // "SETTINGS", then to the start label, then round again.
    void tab_reaches_start_label()
    {
        LauncherFolder folder;
        Launcher launcher;
        show_active(launcher);
        QCOMPARE(QApplication::focusWidget(), launcher.version_box);
        QList<QWidget *> stops;
        for (int k = 0; k < 3; ++k) {
            tab(launcher);
            // The stops are gathered first and compared as one list, so a failure does not leave
            // the round half made.
            stops.append(QApplication::focusWidget());
        }
        QCOMPARE(stops, (QList<QWidget *> { launcher.settings_btn, launcher.play_btn, launcher.version_box }));
        // A pointer press starts the sequence but does not move the focus.
        QTest::mouseClick(launcher.play_btn, Qt::LeftButton, {}, launcher.play_btn->rect().center());
        // The folder holds no program, so the press ends in MISSING; the text proves that the
        // press arrived and no animation has to be waited for.
        QCOMPARE(launcher.status_label->text(), MISSING);
        // The third Tab had brought the focus back to the box, and the click must leave it there.
        QCOMPARE(QApplication::focusWidget(), launcher.version_box);
    }

    // With the focus the start label gets a white frame a little inside its
    // edge; the colour it paints at rest and under the pointer stays the same.
    void focus_frame()
    {
        LauncherFolder folder;
        Launcher launcher;
        show_active(launcher);
        QLabel *play = launcher.play_btn;
        // The pointer may rest on the label where an earlier test left it.
        QTest::mouseMove(launcher.left, launcher.left->rect().center());
        // On and off again, so that the label goes through an entry and a leave whatever state the
        // pointer was in.
        QTest::mouseMove(play, play->rect().center());
        QTest::mouseMove(launcher.left, launcher.left->rect().center());
        QTRY_COMPARE(main_colour(own_painting(play)), QStringLiteral("#cc3333"));
        // The frame must lie inside the label, 1 to 7 pixels from its left edge; at 0 there would
        // be no edge outside it left to check.
        const QRect ring = play->frameRect();
        QVERIFY(ring.left() > 0 && ring.left() < 8);
        // The middles of the frame's four sides, clear of the corners and of the centred text.
        const QList<QPoint> on_ring { { ring.left(), ring.center().y() }, { ring.center().x(), ring.top() },
            { ring.right(), ring.center().y() }, { ring.center().x(), ring.bottom() } };
        // The outermost columns at half height, which must keep the background even when the frame
        // is drawn.
        const QList<QPoint> edge { { 0, play->height() / 2 }, { play->width() - 1, play->height() / 2 } };
        // A failing check inside leaves this lambda alone; the failure is recorded and the test
        // goes on to its next step.
        const auto shows_frame = [&](const QImage &painted, const QString &ring_colour) {
            for (const QPoint &at : on_ring)
                QVERIFY2(pixel(painted, at) == ring_colour, qPrintable(pixel(painted, at)));
            for (const QPoint &at : edge)
                QCOMPARE(pixel(painted, at), main_colour(painted));
        };
        // Without the focus the points of the frame show the label's resting red, so the frame's
        // place is looked at before it is drawn.
        shows_frame(own_painting(play), QStringLiteral("#cc3333"));

        // Two steps from the version box: first to the theme button, then to the start label.
        tab(launcher);
        tab(launcher);
        QCOMPARE(QApplication::focusWidget(), play);
        QCOMPARE(main_colour(own_painting(play)), QStringLiteral("#cc3333"));
        shows_frame(own_painting(play), QStringLiteral("#ffffff"));

        // Focus and hover together: the background changes under the pointer while the frame stays
        // white.
        QTest::mouseMove(play, play->rect().center());
        QTRY_COMPARE(main_colour(own_painting(play)), QStringLiteral("#b52b2b"));
        shows_frame(own_painting(play), QStringLiteral("#ffffff"));
        QTest::mouseMove(launcher.left, launcher.left->rect().center());
        QTRY_COMPARE(main_colour(own_painting(play)), QStringLiteral("#cc3333"));

        // The frame goes with the focus.
        tab(launcher);
        QCOMPARE(QApplication::focusWidget(), launcher.version_box);
        shows_frame(own_painting(play), QStringLiteral("#cc3333"));
    }

    void start_label_is_a_button_to_screen_readers()
    {
        LauncherFolder folder;
        Launcher launcher;
        show(launcher);
        // The role and the press action must come from the launcher, since a QLabel by itself
        // offers neither of them.
        QAccessibleInterface *play = QAccessible::queryAccessibleInterface(launcher.play_btn);
        QVERIFY(play);
        QCOMPARE(play->role(), QAccessible::Button);
        QCOMPARE(play->text(QAccessible::Name), QStringLiteral("WŁĄCZ"));
        // A screen reader moves to elements that can take the focus, so the role of a button alone
        // would not be enough.
        QVERIFY(play->state().focusable);
        QVERIFY(play->actionInterface());
        QVERIFY(play->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The other labels stay plain text.
        QAccessibleInterface *title = QAccessible::queryAccessibleInterface(launcher.title);
        QVERIFY(title);
        QCOMPARE(title->role(), QAccessible::StaticText);
        QCOMPARE(title->text(QAccessible::Name), QStringLiteral("TARVIK LAUNCHER"));
    }

    // Three of the four sizes have other proportions than 420 x 260, so keeping the proportions
    // would leave part of the label bare or cut the picture.
    void picture_is_stretched_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("its own size") << QSize(420, 260);
        QTest::addRow("tiny") << QSize(4, 2);
        QTest::addRow("wide") << QSize(2000, 100);
        QTest::addRow("tall") << QSize(30, 900);
    }

    void picture_is_stretched()
    {
        QFETCH(QSize, size);
        LauncherFolder folder;
        write_picture(folder, size);
        Launcher launcher;
        show(launcher);
        // The picture kept by the launcher already has the final size; the label does no scaling
        // of its own.
        QCOMPARE(launcher.hero_img.size(), QSize(420, 260));
        QCOMPARE(launcher.hero_label->size(), QSize(420, 260));
        const QImage shown = launcher.hero_label->grab().toImage();
        QCOMPARE(shown.size(), QSize(420, 260));
        // The whole picture is there, stretched: red to the left, blue to the right.
        for (int y : { 2, 130, 257 }) {
            // Whatever the source's size, the border between the colours falls at x = 210. From
            // the picture 4 wide each column becomes 105 wide, so blending could reach from about
            // 157 to 262; the samples at 100 and 320 stay clear of that. A crop of the first 420
            // columns of the wide picture would be red at 320.
            QCOMPARE(QColor(shown.pixel(2, y)).name(), QStringLiteral("#ff0000"));
            QCOMPARE(QColor(shown.pixel(100, y)).name(), QStringLiteral("#ff0000"));
            QCOMPARE(QColor(shown.pixel(320, y)).name(), QStringLiteral("#0000ff"));
            QCOMPARE(QColor(shown.pixel(417, y)).name(), QStringLiteral("#0000ff"));
        }
    }

    void picture_fallback_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addRow("no file") << Setup([](const LauncherFolder &) {});
        QTest::addRow("a text file") << Setup([](const LauncherFolder &folder) {
            QVERIFY(write_bytes(folder.path(QStringLiteral("data/hero.png")), "this is no picture\n"));
        });
        QTest::addRow("a cut-off picture") << Setup([](const LauncherFolder &folder) {
            write_picture(folder, QSize(300, 200));
            QFile file(folder.path(QStringLiteral("data/hero.png")));
            // ReadWrite keeps the file's content; opening it with WriteOnly would empty it before
            // the cut.
            QVERIFY(file.open(QIODevice::ReadWrite));
            // A PNG's signature and header chunk take 33 bytes, so the file still announces a
            // picture of 300 x 200 but breaks off before any pixel data.
            QVERIFY(file.resize(40));
        });
        // A folder that bears the picture's name: the path exists but cannot be read as a file.
        QTest::addRow("a folder") << Setup(
            [](const LauncherFolder &folder) { QVERIFY(folder.own.mkpath(QStringLiteral("data/hero.png"))); });
        QTest::addRow("a picture in another format") << Setup([](const LauncherFolder &folder) {
            // A sound JPEG under a PNG's name. It must count as no picture, so the launcher may
            // not go by whatever format the content turns out to have.
            QVERIFY(write_bytes(folder.path(QStringLiteral("data/hero.png")), QByteArray::fromBase64(RED_JPEG)));
        });
    }

    void picture_fallback()
    {
        QFETCH(Setup, setup);
        LauncherFolder folder;
        setup(folder);
        // Stops here when the preparation failed; otherwise a missing file would pass for the case
        // the row names.
        if (QTest::currentTestFailed())
            return;
        Launcher launcher;
        show(launcher);
        QCOMPARE(launcher.hero_label->text(), QStringLiteral("Brak hero.png"));
        // Beside the text on the label, the launcher must hold no half-loaded picture either.
        QVERIFY(launcher.hero_img.isNull());
        QCOMPARE(launcher.hero_label->font().pointSize(), 14);
        QCOMPARE(launcher.hero_label->y(), 20);
        // The start label follows directly under the text.
        QCOMPARE(launcher.play_btn->y(), launcher.hero_label->geometry().bottom() + 1 + 20 + 10);

        // The text covers less than the background, so the main colour is the background's.
        QCOMPARE(main_colour(own_painting(launcher.hero_label)), QStringLiteral("#d0d0d0"));
        QVERIFY(paints_colour(own_painting(launcher.hero_label), QStringLiteral("#000000")));
        launcher.toggle_theme();
        // Only the background follows the theme; the text stays black.
        QCOMPARE(main_colour(own_painting(launcher.hero_label)), QStringLiteral("#2b2b2b"));
        QVERIFY(paints_colour(own_painting(launcher.hero_label), QStringLiteral("#000000")));
        // White is the dark theme's text colour elsewhere in the window, so its absence shows that
        // this text did not follow the switch.
        QVERIFY(!paints_colour(own_painting(launcher.hero_label), QStringLiteral("#ffffff")));
        // A missing or broken picture is told on its label and leaves the status line as it was.
        QCOMPARE(launcher.status_label->text(), READY);
    }

    void every_start_is_light()
    {
        LauncherFolder folder;
        {
            // The inner block destroys this launcher before the second is made, as if the program
            // had been closed and started again in the same folder.
            Launcher first;
            first.toggle_theme();
            QCOMPARE(first.theme, &DARK);
        }
        Launcher second;
        QCOMPARE(second.theme, &LIGHT);
        // The light theme's panel colour, read from the painting: the theme is not just noted but
        // in use from the start.
        QCOMPARE(main_colour(own_painting(second.left)), QStringLiteral("#c4c4c4"));
    }
};

// Widgets need a QApplication, which this main makes before it runs the slots.
QTEST_MAIN(LauncherWindowTest)
#include "launcher_window_test.moc"
