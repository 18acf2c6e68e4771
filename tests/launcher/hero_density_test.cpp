// The launcher's picture on screens of one and of two device pixels to a window's
// pixel: ctest runs this program at 100 % and, with QT_SCALE_FACTOR=2, at 200 %.
#include "support/launcher_steps.h"
#include "support/no_window_left.h"

#include "launcher/launcher.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

// The picture for one density: red; for twice the density: columns of one device
// pixel, black and white by turns, which no enlarged picture has.
QImage stripes()
{
    QImage image(840, 520, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image;
}

} // namespace

class HeroDensityTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void picture_follows_density_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("sharp");
        QTest::addRow("both pictures") << true << true;
        QTest::addRow("no hero@2x.png") << true << false;
        QTest::addRow("only hero@2x.png") << false << true;
    }

    void picture_follows_density()
    {
        QFETCH(bool, plain);
        QFETCH(bool, sharp);
        const LauncherFolder folder;
        QImage red(420, 260, QImage::Format_RGB32);
        red.fill(Qt::red);
        if (plain)
            QVERIFY(red.save(folder.path(QStringLiteral("data/hero.png")), "PNG"));
        if (sharp)
            QVERIFY(stripes().save(folder.path(QStringLiteral("data/hero@2x.png")), "PNG"));

        Launcher launcher;
        show(launcher);
        const qreal ratio = launcher.root->devicePixelRatioF();
        if (!plain) {
            QCOMPARE(launcher.hero_label->text(), QStringLiteral("Brak hero.png"));
            return;
        }
        QCOMPARE(launcher.hero_label->size(), QSize(420, 260));
        QCOMPARE(launcher.hero_img.deviceIndependentSize(), QSizeF(420, 260));
        const QImage shown = launcher.hero_label->grab().toImage();
        QCOMPARE(shown.size(), (QSizeF(420, 260) * ratio).toSize());
        if (ratio > 1 && sharp) {
            // Every device pixel of the drawing for twice the density, none enlarged.
            QImage drawing = stripes();
            drawing.setDevicePixelRatio(ratio);
            QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), drawing);
        } else {
            for (const QPoint point : { QPoint(0, 0), QPoint(shown.width() / 2, shown.height() / 2),
                     QPoint(shown.width() - 1, shown.height() - 1) })
                QCOMPARE(QColor(shown.pixel(point)).name(), QStringLiteral("#ff0000"));
        }
    }
};

QTEST_MAIN(HeroDensityTest)
#include "hero_density_test.moc"
