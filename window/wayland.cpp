#include "window/wayland.h"

#include <QGuiApplication>
#include <QString>

bool on_wayland()
{
    return QGuiApplication::platformName().startsWith(u"wayland");
}
