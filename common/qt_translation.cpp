/*
 * Loads the Polish qtbase catalogue from the given folder and installs it only if loading
 * succeeded.
 */
#include "common/qt_translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

QTranslator *install_qt_translation(QCoreApplication &app, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        // Deleting it here keeps a failed translator from lingering as the application's child.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
