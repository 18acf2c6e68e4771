#pragma once

#include "window/tarvik_gui.h"

#include <QApplication>
#include <QByteArray>
#include <QWidget>
#include <QtGlobal>

// The window's benchmarks run on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
inline void default_to_offscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A cipher window shown and laid out, as the user has it before a press.
struct ShownCipherWindow
{
    QWidget root;
    TarvikGUI gui { &root };

    ShownCipherWindow()
    {
        root.show();
        QApplication::processEvents();
    }
};
