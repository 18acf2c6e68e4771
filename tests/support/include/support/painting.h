#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtMath>

#include <algorithm>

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

// How far a frame's line must stand apart, in grey levels, from what lies on
// either side of it: the faintest frame of Qt's Fusion style, a group box's, stands
// apart by 21, and an antialiased line spread over two device pixels still shows.
inline constexpr int FRAME_LINE_CONTRAST = 16;

// The sides ("top", "bottom", "left", "right", each with the greys seen across it) of
// a frame, a rectangle in an image's logical pixels, along which no line is drawn. A
// line is a row or column of device pixels, from one logical pixel outside the side
// to `depth` inside it, that along the middle half of the side stands apart by
// FRAME_LINE_CONTRAST from both the colour outside the frame (the median along that
// stretch three logical pixels outside the side) and the colour inside it (the
// median of the frame's inside, two pixels further in than `depth`, which the
// letters of a text do not change).
[[nodiscard]] inline QStringList missing_frame_sides(
    const QImage &image, const QRect &frame, const QMargins &depth = QMargins(2, 2, 2, 2))
{
    const qreal ratio = image.devicePixelRatio();
    struct Side
    {
        const char *name;
        bool horizontal;
        qreal edge; // the side's outer edge, in logical pixels
        int inward; // +1 where the inside has the greater coordinates
        int depth;
    };
    const QRectF box(frame);
    const Side sides[]
        = { { "top", true, box.top(), 1, depth.top() }, { "bottom", true, box.bottom(), -1, depth.bottom() },
              { "left", false, box.left(), 1, depth.left() }, { "right", false, box.right(), -1, depth.right() } };
    QList<int> inner;
    const QRect inside_rect(
        QPoint(qCeil((box.left() + depth.left() + 2) * ratio), qCeil((box.top() + depth.top() + 2) * ratio)),
        QPoint(qFloor((box.right() - depth.right() - 2) * ratio) - 1,
            qFloor((box.bottom() - depth.bottom() - 2) * ratio) - 1));
    for (int y = inside_rect.top(); y <= inside_rect.bottom(); ++y)
        for (int x = inside_rect.left(); x <= inside_rect.right(); ++x)
            inner.append(qGray(image.pixel(qBound(0, x, image.width() - 1), qBound(0, y, image.height() - 1))));
    std::sort(inner.begin(), inner.end());
    const int inside = inner.isEmpty() ? 0 : inner.at(inner.size() / 2);
    QStringList missing;
    for (const Side &side : sides) {
        const qreal length = side.horizontal ? box.width() : box.height();
        const qreal start = side.horizontal ? box.left() : box.top();
        const int from = qFloor((start + length / 4) * ratio);
        const int to = qCeil((start + 3 * length / 4) * ratio);
        // The greys of one device line across the side, along the stretch.
        const auto greys = [&](int line) {
            QList<int> found;
            for (int step = from; step < to; ++step) {
                const int x = side.horizontal ? step : line, y = side.horizontal ? line : step;
                found.append(qGray(image.pixel(qBound(0, x, image.width() - 1), qBound(0, y, image.height() - 1))));
            }
            return found;
        };
        const auto median = [&](qreal across) {
            QList<int> found = greys(qFloor(across * ratio));
            std::sort(found.begin(), found.end());
            return found.at(found.size() / 2);
        };
        const int outside = median(side.edge - side.inward * 3 + qreal(0.5));
        const qreal a = side.edge - side.inward, b = side.edge + side.inward * side.depth;
        bool found = false;
        QStringList lines;
        for (int line = qFloor(qMin(a, b) * ratio); line < qCeil(qMax(a, b) * ratio) && !found; ++line) {
            const QList<int> along = greys(line);
            found = std::all_of(along.cbegin(), along.cend(), [&](int grey) {
                return qAbs(grey - outside) >= FRAME_LINE_CONTRAST && qAbs(grey - inside) >= FRAME_LINE_CONTRAST;
            });
            lines.append(QString::number(*std::min_element(along.cbegin(), along.cend())) + u'-'
                + QString::number(*std::max_element(along.cbegin(), along.cend())));
        }
        // What was seen: the greys outside and inside, and the range of each line.
        if (!found)
            missing.append(QStringLiteral("%1 (%2 | %3 | %4)")
                               .arg(QString::fromLatin1(side.name), QString::number(outside), lines.join(u' '),
                                   QString::number(inside)));
    }
    return missing;
}
