// Linked into every test program: Qt's test mode is on before main, so that nothing
// the test does through Qt (file dialogs remember their folders in Qt's settings)
// reads or writes the user's own settings, data or cache; Qt keeps them under
// ~/.qttest instead.
#include <QStandardPaths>

namespace {

struct QtTestMode
{
    QtTestMode() { QStandardPaths::setTestModeEnabled(true); }
};

const QtTestMode qt_test_mode;

} // namespace
