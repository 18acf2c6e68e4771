// What a compositor shows of the cipher window on Wayland, read from screenshots of
// the X display in which on_weston.sh --nested or on_nested.sh runs it, with the real
// pointer and keys of xdotool: "Wejście:" is drawn anew with each key typed into it
// and "Wyjście:" with each press of "Szyfruj / Odszyfruj", before "Klucz dzienny"
// opens and while it is open, and no widget of the cipher window has become native.
#include "support/cipher_window.h"
#include "support/no_window_left.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <optional>

namespace {

// The compositor's window on the X display, where xdotool clicks and types.
QString compositor_window()
{
    return qEnvironmentVariable("TARVIK_COMPOSITOR_WINDOW");
}

// Runs a program to its end; its standard output, or nothing when it failed.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// What the compositor's window shows now; a null image when it cannot be read.
QImage screenshot()
{
    const auto picture
        = run(QStringLiteral("import"), { QStringLiteral("-window"), compositor_window(), QStringLiteral("ppm:-") });
    return picture ? QImage::fromData(*picture, "PPM").convertToFormat(QImage::Format_RGB32) : QImage();
}

[[nodiscard]] bool alike(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8
        && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// Where PICTURE lies in SCREEN: the place where all but 2 % of every fifth pixel of
// it, in both directions, show alike; none when there is no such place.
[[nodiscard]] std::optional<QPoint> find_picture(const QImage &screen, const QImage &picture)
{
    QList<QPoint> probes;
    for (int y = 0; y < picture.height(); y += 5)
        for (int x = 0; x < picture.width(); x += 5)
            probes.append({ x, y });
    const qsizetype allowed = probes.size() / 50;
    for (int top = 0; top + picture.height() <= screen.height(); ++top) {
        for (int left = 0; left + picture.width() <= screen.width(); ++left) {
            qsizetype unlike = 0;
            for (const QPoint probe : probes) {
                if (!alike(picture.pixel(probe), screen.pixel(left + probe.x(), top + probe.y())) && ++unlike > allowed)
                    break;
            }
            if (unlike <= allowed)
                return QPoint(left, top);
        }
    }
    return std::nullopt;
}

// The number of pixels inside AREA that differ between two screenshots.
[[nodiscard]] int changed_pixels(const QImage &before, const QImage &after, const QRect &area)
{
    if (before.size() != after.size())
        return -1;
    int changed = 0;
    const QRect inside = area & before.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    return changed;
}

// The rectangle of a widget in the cipher window as the compositor shows it, the
// window's content lying at ORIGIN of the compositor's window.
[[nodiscard]] QRect on_screen(const QWidget *widget, QPoint origin)
{
    return { origin + widget->mapTo(widget->window(), QPoint(0, 0)), widget->size() };
}

[[nodiscard]] bool click(QPoint point)
{
    return run(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--window"), compositor_window(), QString::number(point.x()),
            QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1") })
        .has_value();
}

[[nodiscard]] bool type_key(QChar key)
{
    return run(QStringLiteral("xdotool"), { QStringLiteral("type"), QString(key) }).has_value();
}

// Waits up to three seconds for the compositor to show a change inside AREA since
// BEFORE; the number of changed pixels then, 0 when none came.
[[nodiscard]] int wait_for_change(const QImage &before, const QRect &area)
{
    int changed = 0;
    for (int tries = 0; tries < 30 && changed <= 0; ++tries) {
        QTest::qWait(100);
        changed = changed_pixels(before, screenshot(), area);
    }
    return changed;
}

} // namespace

class WaylandDrawTest : public QObject
{
    Q_OBJECT

    CipherWindow *window = nullptr;
    QPoint origin; // where the compositor shows the cipher window's content
    QRect key_window_area; // where it shows the key window, with its title bar

    // A point of "Wejście:", near its lower right corner, that the key window does
    // not cover: a click there puts the caret after the text.
    [[nodiscard]] QPoint input_point() const
    {
        const QRect area = on_screen(window->gui.text_in->viewport(), origin);
        for (int y = area.bottom() - 5; y > area.top(); y -= 10)
            for (int x = area.right() - 5; x > area.left(); x -= 10)
                if (!key_window_area.contains(x, y))
                    return { x, y };
        return {};
    }

    // Types each key of KEYS into "Wejście:" after a click into it, and presses
    // "Szyfruj / Odszyfruj" after each key; both areas must be drawn anew each time.
    void type_and_encrypt(const QString &keys, const char *when)
    {
        const QRect input = on_screen(window->gui.text_in->viewport(), origin);
        const QRect output = on_screen(window->gui.text_out->viewport(), origin);
        const QRect encrypt = on_screen(window->gui.btn_encrypt, origin);
        for (const QChar key : keys) {
            QVERIFY(click(input_point()));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->gui.text_in));
            QTest::qWait(300);
            QImage before = screenshot();
            QVERIFY(!before.isNull());
            const QString typed = window->gui.text_in->toPlainText() + key;
            QVERIFY(type_key(key));
            QTRY_COMPARE(window->gui.text_in->toPlainText(), typed);
            const int input_changed = wait_for_change(before, input);
            qInfo("%s: key '%c' changed %d pixels of 'Wejście:'", when, key.toLatin1(), input_changed);
            QVERIFY2(input_changed > 0,
                qPrintable(QStringLiteral("%1: the compositor shows no change of 'Wejście:' after the key '%2'")
                               .arg(QString::fromLatin1(when), key)));

            before = screenshot();
            const QString encrypted = window->gui.text_out->toPlainText();
            QVERIFY(click(encrypt.center()));
            QTRY_VERIFY(window->gui.text_out->toPlainText() != encrypted);
            const int output_changed = wait_for_change(before, output);
            qInfo("%s: 'Szyfruj / Odszyfruj' changed %d pixels of 'Wyjście:'", when, output_changed);
            QVERIFY2(output_changed > 0,
                qPrintable(
                    QStringLiteral("%1: the compositor shows no change of 'Wyjście:' after 'Szyfruj / Odszyfruj'")
                        .arg(QString::fromLatin1(when))));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName().startsWith(u"wayland"),
            qPrintable(QStringLiteral("runs on Wayland, not on %1").arg(QGuiApplication::platformName())));
        QVERIFY2(!compositor_window().isEmpty(), "TARVIK_COMPOSITOR_WINDOW names no X window");
        // A caret that does not blink: what changes on the screen is what was typed.
        QApplication::setCursorFlashTime(0);
    }

    void cleanup() { check_no_window_left(); }

    void areas_are_drawn_while_key_window_is_open()
    {
        CipherWindow cipher_window({ "I", "II", "III", "A A A", "" });
        window = &cipher_window;
        cipher_window.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cipher_window.root));
        std::optional<QPoint> found;
        for (int tries = 0; tries < 50 && !found; ++tries) {
            QTest::qWait(200);
            found = find_picture(screenshot(), cipher_window.root.grab().toImage());
        }
        QVERIFY2(found, "the compositor does not show the cipher window as Qt draws it");
        origin = *found;
        key_window_area = {};

        type_and_encrypt(QStringLiteral("abc"), "before 'Klucz dzienny'");
        if (QTest::currentTestFailed())
            return;

        QVERIFY(click(on_screen(cipher_window.gui.btn_key, origin).center()));
        QTRY_VERIFY(!cipher_window.gui.key_window.isNull());
        QWidget *key_window = cipher_window.gui.key_window;
        QVERIFY(QTest::qWaitForWindowExposed(key_window));
        found.reset();
        for (int tries = 0; tries < 50 && !found; ++tries) {
            QTest::qWait(200);
            found = find_picture(screenshot(), key_window->grab().toImage());
        }
        QVERIFY2(found, "the compositor does not show 'Klucz dzienny' as Qt draws it");
        key_window_area = QRect(*found, key_window->size())
                              .marginsAdded(key_window->windowHandle()->frameMargins() + QMargins(10, 10, 10, 10));
        qInfo("'Klucz dzienny' lies at %d,%d, the cipher window's content at %d,%d", found->x(), found->y(), origin.x(),
            origin.y());

        type_and_encrypt(QStringLiteral("def"), "'Klucz dzienny' open");
        QVERIFY(key_window->isVisible());
        QCOMPARE(cipher_window.native_widgets().join(u", "), QString());
    }
};

QTEST_MAIN(WaylandDrawTest)
#include "wayland_draw_test.moc"
