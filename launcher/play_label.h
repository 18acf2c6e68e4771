#pragma once

#include <QObject>

class Launcher;
class QAccessibleInterface;
class QEvent;
class QLabel;

// Only a widget's event filter sees enter, leave, press, keys and focus on a
// plain label. A child of the start label, it is also how the accessibility
// factory knows that label and its launcher.
class PlayEvents : public QObject
{
    Q_OBJECT

public:
    PlayEvents(Launcher *launcher, QObject *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

    Launcher *launcher;
};

// The start label's interface to a screen reader, the push button that it serves as;
// none for a label without the launcher's event filter.
[[nodiscard]] QAccessibleInterface *play_accessible(QLabel *label);
