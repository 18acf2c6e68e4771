#pragma once

#include <QWidget>

class QString;

// A hidden child of a widget that carries what screen readers are told with nothing
// shown (announce); each program's accessibility factory makes it a notification.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *owner);
};

// Has screen readers say the text at once, with nothing shown: Qt 6.4 has no
// announcement of its own. The text is the name of an announcer of the owner, reported
// shown; a screen reader reads that name when it comes to the event, after the next
// announcement may have come, so `carriers` announcers take turns, each keeping its
// text until then.
void announce(QWidget *owner, const QString &text, int carriers = 1);
