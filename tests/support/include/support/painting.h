#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>

// What a widget paints itself, without its children.
[[nodiscard]] inline QImage own_painting(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

// The colour that covers most of an image: a widget's background.
[[nodiscard]] inline QString main_colour(const QImage &image)
{
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best).name();
}

// True when at least one pixel has exactly the given colour, as the solid parts
// of a text's letters do.
[[nodiscard]] inline bool paints_colour(const QImage &image, const QString &colour)
{
    const QRgb wanted = QColor(colour).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000) == wanted)
                return true;
    return false;
}
