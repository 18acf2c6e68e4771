#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

// Fails the current test when a top-level window outlives it; called from cleanup().
// Windows whose deletion is pending are deleted first.
inline void check_no_window_left()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY2(QApplication::topLevelWidgets().isEmpty(), "a top-level window was left behind");
}
