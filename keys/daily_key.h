#pragma once

#include "keys/setting.h"

#include <QString>

// A random machine setting with its key text dated today.
struct DailyKey
{
    MachineSetting setting;
    QString key_text;
};

[[nodiscard]] DailyKey generate_daily_key();
