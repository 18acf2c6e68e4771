// The loader of Qt's own Polish texts that both programs install at their start:
// with it Qt's dialogs and buttons speak Polish, as the cipher window's key file
// dialogs show; without a translation it installs nothing.
#include "support/cipher_window.h"
#include "support/file_bytes.h"
#include "support/modal_answerer.h"
#include "support/no_window_left.h"

#include "common/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// What the file holds before the export; any other content afterwards means that it was
// overwritten.
const QByteArray OLD_KEY = "DATA: 2020-02-02\nROTORy: I I I\nPOZYCJE: A A A\nPLUGBOARD: \n";

} // namespace

class QtTranslationTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void qt_texts_are_polish();
    void missing_qt_translation_installs_nothing();
};

void QtTranslationTest::qt_texts_are_polish()
{
    // The expected texts come from Qt's own Polish translation.
    QTranslator polish;
    // This translator is only read from and never installed, so it supplies expectations without
    // changing what the program shows.
    QVERIFY(polish.load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QStringList untranslated;
    // Notes a text as untranslated when the lookup gives nothing or the English source itself;
    // otherwise English dialogs could match English expectations and pass.
    const auto polish_text = [&](const char *context, const char *source) {
        const QString text = polish.translate(context, source);
        if (text.isEmpty() || text == QLatin1StringView(source))
            untranslated.append(QLatin1StringView(source));
        return text;
    };
    const QString save_as = polish_text("QFileDialog", "Save As");
    const QStringList dialog_texts = { save_as, polish_text("QFileDialog", "Look in:"),
        polish_text("QFileDialog", "File &name:"), polish_text("QPlatformTheme", "Cancel") };
    // The name is filled in after the lookup, which finds the text only by its source with "%1" in
    // it.
    const QString question
        = polish_text("QFileDialog", "%1 already exists.\nDo you want to replace it?").arg(QStringLiteral("klucz.txt"));
    const QStringList question_buttons
        = { polish_text("QPlatformTheme", "&Yes"), polish_text("QPlatformTheme", "&No") };
    QCOMPARE(untranslated, QStringList());

    // Owned here, so the translator is deleted when the test ends and Qt drops it from the
    // application; the next test expects none.
    const std::unique_ptr<QTranslator> installed(install_qt_translation(*qApp));
    QVERIFY(installed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    // The file must exist already, or the dialog would not ask whether to replace it.
    QVERIFY(write_bytes(path, OLD_KEY));
    CipherWindow window;
    // Three dialogs in turn: the file is chosen, the question is answered with No, and the file
    // dialog, open again, is cancelled. An empty list means that all went as expected.
    QCOMPARE(press_and_answer(window.gui.btn_export,
                 { showing(choose_file(path), dialog_texts),
                     showing(message(save_as, question, QMessageBox::No), question_buttons), cancel_dialog() }),
        QStringList());
    QCOMPARE(read_bytes(path), OLD_KEY);
}

void QtTranslationTest::missing_qt_translation_installs_nothing()
{
    QTemporaryDir empty;
    QCOMPARE(install_qt_translation(*qApp, empty.path()), nullptr);
    // No translator may stay behind as a child of the application after a failed load.
    QVERIFY(qApp->findChildren<QTranslator *>().isEmpty());
    // Without a translator Qt returns the source text unchanged.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

QTEST_MAIN(QtTranslationTest)
#include "qt_translation_test.moc"
