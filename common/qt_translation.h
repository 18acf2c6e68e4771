#pragma once

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;
class QTranslator;

// Installs Qt's own Polish texts (file dialogs, standard buttons, context menus),
// whatever the system's language. Returns the translator, which the application
// owns, or nullptr when the folder holds no Polish translation of Qt; Qt's texts
// then stay English.
QTranslator *install_qt_translation(
    QCoreApplication &app, const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
