#pragma once

#include <QLabel>

// The launcher's status line: a label whose texts a screen reader reads as those of a
// status bar, and hears as they come (announce_status).
class StatusLine : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
};
