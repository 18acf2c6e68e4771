// Draws the launcher's icon (tarvik.ico, several sizes) and picture (hero.png, and
// hero@2x.png at twice the density for screens scaled to 200 %).
// Usage: make_art <output folder>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QtMath>
#include <cstdio>

namespace {

// A wheel with teeth round its rim and a hub, centred at c with outer radius r.
void draw_wheel(QPainter &p, QPointF c, qreal r, int teeth, qreal turn, const QColor &rim, const QColor &face)
{
    QPainterPath outline;
    const int corners = teeth * 4;
    for (int k = 0; k <= corners; ++k) {
        const qreal a = turn + 2 * M_PI * k / corners;
        const qreal radius = (k / 2) % 2 == 0 ? r : r * 0.86;
        const QPointF pt(c.x() + radius * qCos(a), c.y() + radius * qSin(a));
        k == 0 ? outline.moveTo(pt) : outline.lineTo(pt);
    }
    outline.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawPath(outline);
    p.setBrush(face);
    p.drawEllipse(c, r * 0.72, r * 0.72);
    p.setBrush(rim);
    p.drawEllipse(c, r * 0.22, r * 0.22);
}

[[nodiscard]] QImage icon_image(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    QLinearGradient back(0, 0, 0, 256);
    back.setColorAt(0, QColor(0x2e, 0x3d, 0x5c));
    back.setColorAt(1, QColor(0x16, 0x1e, 0x30));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    // Three rotors side by side, the middle one raised.
    const QColor rim(0xe8, 0xb8, 0x4a);
    const QColor face(0x8c, 0x2f, 0x2f);
    draw_wheel(p, QPointF(64, 150), 52, 8, 0.2, rim, face);
    draw_wheel(p, QPointF(192, 150), 52, 8, 0.5, rim, face);
    draw_wheel(p, QPointF(128, 108), 60, 9, 0.0, rim, QColor(0xcc, 0x33, 0x33));
    return image;
}

void put16(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void put32(QByteArray &out, qint64 v)
{
    put16(out, int(v & 0xffff));
    put16(out, int((v >> 16) & 0xffff));
}

// One image of an icon file as a device-independent bitmap: a 40-byte header whose
// height counts the colour rows and the mask rows, the colours as 32-bit blue, green,
// red, alpha from the bottom row up, then a 1-bit mask (1 = transparent) whose rows
// are padded to 32 bits. The image reader decodes this itself; an embedded PNG
// would make it try every image format plugin installed.
[[nodiscard]] QByteArray bitmap_bytes(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const int mask_row = (w + 31) / 32 * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, w);
    put32(out, 2 * h);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, qint64(w) * h * 4 + qint64(mask_row) * h);
    for (int k = 0; k < 4; ++k)
        put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
            out.append(char(qAlpha(line[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray bits(mask_row, char(0));
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0)
                bits[x / 8] = char(bits[x / 8] | (0x80 >> (x % 8)));
        out.append(bits);
    }
    return out;
}

// An icon file: a header, one directory entry per size, and the images.
[[nodiscard]] QByteArray ico_file(const QList<int> &sizes)
{
    QList<QByteArray> images;
    for (int size : sizes)
        images.append(bitmap_bytes(icon_image(size)));
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, int(sizes.size()));
    qint64 offset = 6 + 16 * sizes.size();
    for (qsizetype k = 0; k < sizes.size(); ++k) {
        const int side = sizes[k] >= 256 ? 0 : sizes[k];
        out.append(char(side));
        out.append(char(side));
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, images[k].size());
        put32(out, offset);
        offset += images[k].size();
    }
    for (const QByteArray &image : images)
        out.append(image);
    return out;
}

// Drawn at twice the size that the launcher shows and brought down with a smooth
// filter, so that the shipped file needs no scaling when the launcher starts.
[[nodiscard]] QImage hero_drawing()
{
    const int w = 840;
    const int h = 520;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor(0x1b, 0x26, 0x3b));
    sky.setColorAt(0.6, QColor(0x2e, 0x3d, 0x5c));
    sky.setColorAt(1, QColor(0x5a, 0x2a, 0x3a));
    p.fillRect(image.rect(), sky);

    // A faint grid of letter cells, like a code sheet.
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    for (int x = 0; x <= w; x += 40)
        p.drawLine(x, 0, x, h);
    for (int y = 0; y <= h; y += 40)
        p.drawLine(0, y, w, y);

    QRadialGradient glow(QPointF(w * 0.5, h * 0.55), 320);
    glow.setColorAt(0, QColor(0xe8, 0xb8, 0x4a, 90));
    glow.setColorAt(1, QColor(0xe8, 0xb8, 0x4a, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRect(image.rect());

    const QColor rim(0xe8, 0xb8, 0x4a);
    draw_wheel(p, QPointF(250, 290), 130, 13, 0.1, rim, QColor(0x8c, 0x2f, 0x2f));
    draw_wheel(p, QPointF(590, 290), 130, 13, 0.35, rim, QColor(0x8c, 0x2f, 0x2f));
    draw_wheel(p, QPointF(420, 230), 150, 15, 0.0, rim, QColor(0xcc, 0x33, 0x33));

    // The path of one letter through the machine.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x4c, 0xaf, 0x50), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path(QPointF(20, 470));
    path.cubicTo(QPointF(240, 470), QPointF(300, 420), QPointF(420, 420));
    path.cubicTo(QPointF(540, 420), QPointF(600, 470), QPointF(820, 470));
    p.drawPath(path);
    p.setBrush(QColor(0x4c, 0xaf, 0x50));
    p.drawEllipse(QPointF(20, 470), 9, 9);
    p.drawEllipse(QPointF(820, 470), 9, 9);
    return image;
}

[[nodiscard]] QImage hero_image()
{
    return hero_drawing().scaled(420, 260, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_art <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QFile ico(folder + QStringLiteral("/tarvik.ico"));
    if (!ico.open(QIODevice::WriteOnly) || ico.write(ico_file({ 16, 24, 32, 48, 64, 128, 256 })) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(ico.fileName()));
        return 1;
    }
    if (!hero_image().save(folder + QStringLiteral("/hero.png"), "PNG")) {
        std::fprintf(stderr, "cannot write hero.png\n");
        return 1;
    }
    if (!hero_drawing().save(folder + QStringLiteral("/hero@2x.png"), "PNG")) {
        std::fprintf(stderr, "cannot write hero@2x.png\n");
        return 1;
    }
    return 0;
}
