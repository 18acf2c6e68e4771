#pragma once

#include "support/modal_answerer.h"

#include "window/tarvik_gui.h"

#include <QApplication>
#include <QChar>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

// The cipher window on a root window of its own. Its five setting fields, rotor1,
// rotor2, rotor3, positions and plugboard, are read and written as one list.
struct CipherWindow
{
    QWidget root;
    TarvikGUI gui { &root };

    CipherWindow() = default;
    explicit CipherWindow(const QStringList &setting) { set_fields(setting); }
    CipherWindow(const CipherWindow &) = delete;
    CipherWindow &operator=(const CipherWindow &) = delete;

    [[nodiscard]] QStringList fields() const
    {
        return { gui.rotor1->currentText(), gui.rotor2->currentText(), gui.rotor3->currentText(),
            gui.entry_positions->text(), gui.entry_plugboard->text() };
    }

    // Closes the cipher window inside the application's own event loop, and returns
    // the loop's exit status: 0 when closing it ended the loop, 1 when the loop was
    // still running ten seconds later.
    [[nodiscard]] int close_in_event_loop()
    {
        QTimer::singleShot(0, &root, [this] { root.close(); });
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &bound, [] { QCoreApplication::exit(1); });
        bound.start(10000);
        return QApplication::exec();
    }

    // The widgets inside the cipher window, windows apart, that have a native window
    // of their own, each as "class name" or "class name 'object name'".
    [[nodiscard]] QStringList native_widgets() const
    {
        QStringList found;
        for (const QWidget *widget : root.findChildren<QWidget *>()) {
            if (widget->isWindow() || !(widget->internalWinId() != 0 || widget->testAttribute(Qt::WA_NativeWindow)))
                continue;
            const QString name = QString::fromLatin1(widget->metaObject()->className());
            found.append(
                widget->objectName().isEmpty() ? name : QStringLiteral("%1 '%2'").arg(name, widget->objectName()));
        }
        return found;
    }

    void set_fields(const QStringList &values) { gui.set_fields(values.first(3), values.at(3), values.at(4)); }
};

// The file types that the cipher window's key file dialogs offer, the first one selected.
inline const QStringList KEY_FILE_TYPES
    = { QStringLiteral("Pliki tekstowe (*.txt)"), QStringLiteral("Wszystkie pliki (*)") };

// The steps of the key file dialogs, which offer KEY_FILE_TYPES.
inline ModalStep choose_file(const QString &path)
{
    return choose_file(path, KEY_FILE_TYPES);
}

inline ModalStep force_file(const QString &path)
{
    return force_file(path, KEY_FILE_TYPES);
}

inline ModalStep pick_listed(const QString &path, const QString &file_type)
{
    return pick_listed(path, file_type, KEY_FILE_TYPES);
}

inline ModalStep cancel_dialog()
{
    return cancel_dialog(KEY_FILE_TYPES);
}

// The boxes that end a key file's export and import.
inline const ModalStep KEY_SAVED = message(QStringLiteral("Eksport"), QStringLiteral("Klucz zapisany."));
inline const ModalStep KEY_LOADED = message(QStringLiteral("Import"), QStringLiteral("Klucz załadowany."));

// What the document of a text area holds, read independently of the window's own helper.
[[nodiscard]] inline QString document_text(const QPlainTextEdit *area)
{
    return area->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}
