#pragma once

// Whether the program's windows are Wayland windows, on any of Qt's Wayland platforms.
[[nodiscard]] bool on_wayland();
