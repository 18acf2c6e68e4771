// Writes the freedesktop PNG icons of one Windows icon file:
//   tarvik_icon_png ICON.ico OUT_DIR SIZE...
// gives OUT_DIR/<SIZE>x<SIZE>/apps/<name of the icon file>.png for every SIZE. A size
// the icon file holds is written as it is; any other is scaled down from the smallest
// larger frame (or up from the largest one), so that no size is left out.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QTextStream>

#include <optional>

namespace {

[[nodiscard]] QList<QImage> read_frames(const QString &path)
{
    QImageReader reader(path);
    QList<QImage> frames;
    if (!reader.canRead())
        return frames;
    do {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames.append(frame.convertToFormat(QImage::Format_ARGB32));
    } while (reader.jumpToNextImage());
    return frames;
}

// The frame to make a size from: an exact square match, else the smallest larger
// square, else the largest one.
[[nodiscard]] std::optional<QImage> frame_for(const QList<QImage> &frames, int size)
{
    std::optional<QImage> larger;
    std::optional<QImage> largest;
    for (const QImage &frame : frames) {
        if (frame.width() != frame.height())
            continue;
        if (frame.width() == size)
            return frame;
        if (frame.width() > size && (!larger || frame.width() < larger->width()))
            larger = frame;
        if (!largest || frame.width() > largest->width())
            largest = frame;
    }
    return larger ? larger : largest;
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object gives the image reader its plugin folders.
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        err << "usage: tarvik_icon_png ICON.ico OUT_DIR SIZE...\n";
        return 2;
    }
    const QList<QImage> frames = read_frames(args[1]);
    if (frames.isEmpty()) {
        err << "cannot read an icon from " << args[1] << "\n";
        return 1;
    }
    const QString name = QFileInfo(args[1]).completeBaseName();
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size <= 0) {
            err << "not a size: " << args[i] << "\n";
            return 2;
        }
        const std::optional<QImage> frame = frame_for(frames, size);
        if (!frame) {
            err << args[1] << " holds no square frame\n";
            return 1;
        }
        const QImage image = frame->width() == size
            ? *frame
            : frame->scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(size);
        const QString out = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(dir) || !image.save(out, "PNG")) {
            err << "cannot write " << out << "\n";
            return 1;
        }
    }
    return 0;
}
