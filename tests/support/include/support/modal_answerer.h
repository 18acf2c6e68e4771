#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

// One modal window that a test expects to appear, and how to answer it; made by the
// functions below with designated initialisers, each field that a kind does not use
// left at its default (the "{}" of each field keeps GCC 12 from warning of it as a
// missing initialiser).
struct ModalStep
{
    enum class Kind { message, choose_file, force_file, pick_listed, cancel_dialog };
    Kind kind = Kind::message;
    QString title {}; // message: the expected title; empty for any
    QString text {}; // message: the expected text
    bool text_contains = false; // message: the text need only contain `text`
    QMessageBox::StandardButton button = QMessageBox::NoButton; // message: the button pressed
    QString path {}; // file dialogs: the name put in
    QString file_type {}; // pick_listed: the file type to select first, by its label
    QStringList shows {}; // texts the window must show in its title, labels or buttons
    QString folder {}; // file dialogs: the folder that it must show when it opens; empty for any
    QStringList file_types {}; // file dialogs: the file types that it must offer, the first one selected
};

inline ModalStep message(
    const QString &title, const QString &text, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    return { .kind = ModalStep::Kind::message, .title = title, .text = text, .button = button };
}

inline ModalStep message_containing(
    const QString &title, const QString &part, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    return { .kind = ModalStep::Kind::message, .title = title, .text = part, .text_contains = true, .button = button };
}

// Each file dialog step checks that the dialog offers `file_types`, the first one
// selected.

// Puts the name into a file dialog and presses its accept button, as a user would.
inline ModalStep choose_file(const QString &path, const QStringList &file_types)
{
    return { .kind = ModalStep::Kind::choose_file, .path = path, .file_types = file_types };
}

// Makes a file dialog hand back the name without its own checks, as a native dialog
// may do for a name it does not judge (a folder, say).
inline ModalStep force_file(const QString &path, const QStringList &file_types)
{
    return { .kind = ModalStep::Kind::force_file, .path = path, .file_types = file_types };
}

// Selects the file type, shows the file's folder in the dialog and picks the file
// from the dialog's list of that folder, as a user would by clicking it.
inline ModalStep pick_listed(const QString &path, const QString &file_type, const QStringList &file_types)
{
    return { .kind = ModalStep::Kind::pick_listed, .path = path, .file_type = file_type, .file_types = file_types };
}

inline ModalStep cancel_dialog(const QStringList &file_types)
{
    return { .kind = ModalStep::Kind::cancel_dialog, .file_types = file_types };
}

// The step, checking besides that the window shows these texts; a mnemonic's
// ampersand does not count.
inline ModalStep showing(ModalStep step, const QStringList &texts)
{
    step.shows = texts;
    return step;
}

// The file dialog step, checking besides that the dialog opens in the folder.
inline ModalStep opening_in(ModalStep step, const QString &folder)
{
    step.folder = folder;
    return step;
}

// Watches QApplication::activeModalWidget() while a handler runs and answers the
// expected boxes and dialogs in order. Anything unexpected is recorded and closed,
// and so is whatever is still open at the deadline, so that no test can hang on a
// modal window.
class ModalAnswerer
{
public:
    explicit ModalAnswerer(const QList<ModalStep> &steps, std::chrono::milliseconds bound = std::chrono::seconds(10))
        : pending(steps.cbegin(), steps.cend())
        , deadline(bound)
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { poll(); });
        timer.start(10);
    }
    ModalAnswerer(const ModalAnswerer &) = delete;
    ModalAnswerer &operator=(const ModalAnswerer &) = delete;

    // What went wrong so far, including expected windows that never appeared.
    [[nodiscard]] QStringList problems() const
    {
        QStringList all = failures;
        for (const ModalStep &step : pending)
            all.append(QStringLiteral("never appeared: %1 %2").arg(kind_name(step.kind), step.title + step.path));
        return all;
    }

private:
    // A window answered once. It is answered again only when a box that it opened has
    // gone and it is still the active modal widget, as a file dialog is after a no to
    // the question before replacing a file; after a yes it closes at once.
    struct Answered
    {
        QPointer<QWidget> widget;
        bool box_gone = false;
    };

    static QString kind_name(ModalStep::Kind kind)
    {
        switch (kind) {
        case ModalStep::Kind::message:
            return QStringLiteral("message box");
        case ModalStep::Kind::cancel_dialog:
        case ModalStep::Kind::choose_file:
        case ModalStep::Kind::force_file:
        case ModalStep::Kind::pick_listed:
            return QStringLiteral("file dialog");
        }
        return {};
    }

    static QString describe(QWidget *widget)
    {
        QString text;
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            text = box->text();
        return QStringLiteral("%1 \"%2\" \"%3\"")
            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->windowTitle(), text);
    }

    static void close_later(QWidget *widget)
    {
        if (auto *dialog = qobject_cast<QDialog *>(widget))
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
    }

    static QStringList shown_texts(QWidget *widget)
    {
        QStringList texts { widget->windowTitle() };
        for (const QLabel *label : widget->findChildren<QLabel *>())
            texts.append(label->text());
        for (const QAbstractButton *button : widget->findChildren<QAbstractButton *>())
            texts.append(button->text());
        for (QString &text : texts)
            text.remove(u'&');
        return texts;
    }

    void check_shown(QWidget *widget, const ModalStep &step)
    {
        const QStringList texts = shown_texts(widget);
        for (QString expected : step.shows) {
            if (!texts.contains(expected.remove(u'&')))
                failures.append(
                    QStringLiteral("\"%1\" not shown in %2: %3").arg(expected, describe(widget), texts.join(u'|')));
        }
    }

    Answered *find_answered(const QWidget *widget)
    {
        for (Answered &answer : answered) {
            if (answer.widget == widget)
                return &answer;
        }
        return nullptr;
    }

    // A new window opens over the answered one still shown under it; once it is
    // destroyed, that one may wait for a new answer.
    void remember(QWidget *widget)
    {
        QPointer<QWidget> opener;
        for (const Answered &answer : answered) {
            if (answer.widget && answer.widget->isVisible())
                opener = answer.widget;
        }
        if (opener) {
            QObject::connect(widget, &QObject::destroyed, &timer, [this, opener] {
                if (Answered *answer = find_answered(opener))
                    answer->box_gone = true;
            });
        }
        answered.append({ widget, false });
    }

    void poll()
    {
        QWidget *widget = QApplication::activeModalWidget();
        if (widget == nullptr || widget == closing)
            return;
        if (deadline.hasExpired()) {
            failures.append(picking && widget == picking_dialog
                    ? QStringLiteral("not listed with file type \"%1\": %2")
                          .arg(picking->file_type, QFileInfo(picking->path).fileName())
                    : QStringLiteral("still open at the deadline: ") + describe(widget));
            picking.reset();
            closing = widget;
            close_later(widget);
            return;
        }
        if (picking && widget == picking_dialog) {
            pick_from_list(picking_dialog);
            return;
        }
        if (Answered *known = find_answered(widget)) {
            if (!known->box_gone)
                return;
            known->box_gone = false;
        } else {
            remember(widget);
        }
        if (pending.empty()) {
            failures.append(QStringLiteral("unexpected: ") + describe(widget));
            close_later(widget);
            return;
        }
        const ModalStep step = pending.front();
        pending.pop_front();
        check_shown(widget, step);
        if (step.kind == ModalStep::Kind::message)
            answer_message(widget, step);
        else
            answer_file_dialog(widget, step);
    }

    void answer_message(QWidget *widget, const ModalStep &step)
    {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box == nullptr) {
            failures.append(QStringLiteral("expected a message box \"%1\", got ").arg(step.title) + describe(widget));
            close_later(widget);
            return;
        }
        const bool title_ok = step.title.isEmpty() || box->windowTitle() == step.title;
        const bool text_ok = step.text_contains ? box->text().contains(step.text) : box->text() == step.text;
        if (!title_ok || !text_ok)
            failures.append(
                QStringLiteral("expected \"%1\" \"%2\", got ").arg(step.title, step.text) + describe(widget));
        QAbstractButton *button = box->button(step.button);
        if (button == nullptr) {
            failures.append(QStringLiteral("no such button in ") + describe(widget));
            close_later(widget);
            return;
        }
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    }

    void answer_file_dialog(QWidget *widget, const ModalStep &step)
    {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (dialog == nullptr) {
            failures.append(QStringLiteral("expected a file dialog, got ") + describe(widget));
            close_later(widget);
            return;
        }
        if (dialog->nameFilters() != step.file_types || dialog->selectedNameFilter() != step.file_types.value(0))
            failures.append(QStringLiteral("file types: ") + dialog->nameFilters().join(u'|'));
        const QString shown = dialog->directory().absolutePath();
        if (!step.folder.isEmpty() && QFileInfo(shown) != QFileInfo(step.folder))
            failures.append(QStringLiteral("opened in \"%1\", not in \"%2\"").arg(shown, step.folder));
        if (step.kind == ModalStep::Kind::cancel_dialog) {
            close_later(dialog);
            return;
        }
        if (step.kind == ModalStep::Kind::pick_listed) {
            const QStringList types = dialog->nameFilters().filter(step.file_type);
            if (types.size() != 1) {
                failures.append(QStringLiteral("no single file type \"%1\"").arg(step.file_type));
                close_later(dialog);
                return;
            }
            dialog->selectNameFilter(types.constFirst());
            dialog->setDirectory(QFileInfo(step.path).path());
            picking = step;
            picking_dialog = dialog;
            return;
        }
        const bool force = step.kind == ModalStep::Kind::force_file;
        const QString path = step.path;
        QMetaObject::invokeMethod(
            dialog,
            [dialog, path, force] {
                // Typed into the name field, so the dialog does not first list the folder
                // (listing /proc as root would block on /proc/kmsg).
                if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(path);
                else
                    dialog->selectFile(path);
                // Through QDialog, where both are public; they dispatch to the file dialog's own.
                QDialog *as_dialog = dialog;
                if (force)
                    as_dialog->done(QDialog::Accepted);
                else
                    as_dialog->accept();
            },
            Qt::QueuedConnection);
    }

    // The folder is listed in the background: the file is picked once the list shows it.
    void pick_from_list(QFileDialog *dialog)
    {
        auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        if (list == nullptr)
            return;
        const QString name = QFileInfo(picking->path).fileName();
        const QModelIndex folder = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(folder); ++row) {
            const QModelIndex index = list->model()->index(row, 0, folder);
            if (index.data().toString() == name) {
                list->setCurrentIndex(index);
                picking.reset();
                QDialog *as_dialog = dialog;
                QMetaObject::invokeMethod(as_dialog, &QDialog::accept, Qt::QueuedConnection);
                return;
            }
        }
    }

    std::deque<ModalStep> pending;
    QDeadlineTimer deadline;
    QStringList failures;
    QTimer timer;
    QList<Answered> answered;
    std::optional<ModalStep> picking;
    QPointer<QFileDialog> picking_dialog;
    QPointer<QWidget> closing;
};

// Runs the action, which opens modal windows and waits for them, answering the
// expected ones in order; returns what went wrong.
[[nodiscard]] inline QStringList run_and_answer(const std::function<void()> &action, const QList<ModalStep> &steps)
{
    const ModalAnswerer answers(steps);
    action();
    return answers.problems();
}

// Clicks the button and answers the modal windows that its handler opens.
[[nodiscard]] inline QStringList press_and_answer(QAbstractButton *button, const QList<ModalStep> &steps = {})
{
    return run_and_answer([button] { button->click(); }, steps);
}
