// Linked into every test program: Qt's test mode is on before main, before any use of
// Qt's settings (the file dialogs remember their folders there), whose folder Qt
// takes once per process. Qt then keeps its settings, data and cache apart from the
// user's, on Linux under ~/.qttest; on Windows its settings stay in the registry.
#include <QStandardPaths>

namespace {

struct QtTestMode
{
    QtTestMode() { QStandardPaths::setTestModeEnabled(true); }
};

const QtTestMode qt_test_mode;

} // namespace
