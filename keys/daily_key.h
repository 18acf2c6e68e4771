#pragma once

#include <QString>
#include <QStringList>

// A random machine setting with its key text dated today.
struct DailyKey
{
    QStringList rotor_order;
    QStringList positions;
    QString plugboard_str;
    QString key_text;
};

[[nodiscard]] DailyKey generate_daily_key();
