#pragma once

#include "window/tarvik_gui.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <limits>

// The window's benchmarks run on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
inline void default_to_offscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Best of the repetitions, in milliseconds; `prepare` runs untimed before each one.
[[nodiscard]] inline double best_ms(
    int repetitions, const std::function<void()> &prepare, const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < repetitions; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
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
