#include "window/wayland.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>
#include <QtMath>

namespace {

// Qt's own title bar on Wayland, 3 px borders included, draws the title in 14 px
// type centred on the whole bar and cuts it 77 px before the bar's right end, where
// its three buttons are.
constexpr int WAYLAND_TITLE_PIXEL_SIZE = 14;
constexpr int WAYLAND_TITLE_RESERVE = 77;
constexpr int WAYLAND_BORDER = 3;

} // namespace

int wayland_width_for_title(const QString &title)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(WAYLAND_TITLE_PIXEL_SIZE);
    const int title_width = qCeil(QFontMetricsF(font).horizontalAdvance(title));
    return title_width + 2 * WAYLAND_TITLE_RESERVE - 2 * WAYLAND_BORDER;
}
