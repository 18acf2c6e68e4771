#include "window/tarvik_gui.h"

#include "common/accessibility.h"
#include "common/area_text.h"
#include "common/wayland.h"
#include "common/whole_frame.h"
#include "engine/rotor.h"
#include "engine/tarvik.h"
#include "keys/daily_key.h"
#include "keys/key_file.h"
#include "keys/key_text.h"
#include "window/accessibility.h"
#include "window/char_size.h"
#include "window/file_dialog_settings.h"
#include "window/key_dialog_folder.h"
#include "window/rotor_box_accessibility.h"
#include "window/text_area.h"
#include "window/wayland.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>
#include <optional>
#include <utility>

namespace {

// A screen reader hears this much of the result of an encryption, its beginning.
constexpr qsizetype HEARD_RESULT_CHARS = 200;

// The three frames of the root window, top to bottom.
struct Frames
{
    QGroupBox *frame_cfg;
    QGroupBox *frame_text;
    QWidget *frame_buttons;
};

// Stacks the three frames in the root window; only the text frame takes extra height.
[[nodiscard]] Frames build_frames(QWidget *root)
{
    // Each frame has 10 px at its sides and 5 px above and below; between two
    // frames their margins add up to 10 px.
    auto *stack = new QVBoxLayout(root);
    stack->setContentsMargins(10, 5, 10, 5);
    stack->setSpacing(10);

    auto *frame_cfg = new QGroupBox(QStringLiteral("Konfiguracja"), root);
    frame_cfg->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *frame_text = new QGroupBox(QStringLiteral("Tekst"), root);
    frame_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // A plain container: a frame would look like a window of its own to a screen reader.
    auto *frame_buttons = new QWidget(root);
    frame_buttons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    stack->addWidget(frame_cfg, 0);
    stack->addWidget(frame_text, 1);
    stack->addWidget(frame_buttons, 0);
    return { frame_cfg, frame_text, frame_buttons };
}

// A grid without margins or spacing that keeps its own size at the top left when
// its frame grows.
[[nodiscard]] QGridLayout *new_frame_grid(QWidget *frame)
{
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return grid;
}

// A label pinned to the left of its grid cell, to be the buddy label of the field
// made after it: screen readers name the field by it. Made first, it comes before its
// field among its frame's children, the order in which a screen reader reviews them.
[[nodiscard]] QLabel *add_label(QGridLayout *grid, const QString &text, int row, int column)
{
    auto *label = new QLabel(text, grid->parentWidget());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(label, row, column, Qt::AlignLeft);
    return label;
}

// A rotor field in the grid's row: an editable combo box of the rotor names,
// 5 characters wide, centred in column 1, with its label in column 0.
[[nodiscard]] QComboBox *add_rotor_field(
    QGridLayout *grid, const QString &text, int row, const QStringList &rotor_values, const QString &initial)
{
    QLabel *label = add_label(grid, text, row, 0);
    auto *combo = new RotorBox(grid->parentWidget());
    label->setBuddy(combo);
    combo->setEditable(true);
    combo->addItems(rotor_values);
    // Typed text is neither completed nor added to the choices.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setCurrentIndex(rotor_values.indexOf(initial));
    combo->setFixedWidth(combo_width(combo, 5));
    tell_current_choice(combo);
    grid->addWidget(combo, row, 1, Qt::AlignCenter);
    return combo;
}

// The five setting fields in the "Konfiguracja" frame, rows 0 to 4 of its grid.
void build_setting_fields(TarvikGUI &gui, QGroupBox *frame_cfg)
{
    QGridLayout *cfg = new_frame_grid(frame_cfg);
    const QStringList rotor_values = ROTORS.keys();
    gui.rotor1 = add_rotor_field(cfg, QStringLiteral("Rotor 1 (lewy):"), 0, rotor_values, QStringLiteral("I"));
    gui.rotor2 = add_rotor_field(cfg, QStringLiteral("Rotor 2 (środkowy):"), 1, rotor_values, QStringLiteral("II"));
    gui.rotor3 = add_rotor_field(cfg, QStringLiteral("Rotor 3 (prawy):"), 2, rotor_values, QStringLiteral("III"));

    QLabel *positions_label = add_label(cfg, QStringLiteral("Pozycje (np. A B C):"), 3, 0);
    gui.entry_positions = new QLineEdit(QStringLiteral("A A A"), frame_cfg);
    positions_label->setBuddy(gui.entry_positions);
    gui.entry_positions->setFixedWidth(line_edit_width(gui.entry_positions, 10));
    cfg->addWidget(gui.entry_positions, 3, 1, Qt::AlignCenter);

    QLabel *plugboard_label = add_label(cfg, QStringLiteral("Plugboard (np. AB CD EF):"), 4, 0);
    gui.entry_plugboard = new QLineEdit(frame_cfg);
    plugboard_label->setBuddy(gui.entry_plugboard);
    // At least 30 characters; it fills the two columns it spans.
    gui.entry_plugboard->setMinimumWidth(line_edit_width(gui.entry_plugboard, 30));
    gui.entry_plugboard->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    cfg->addWidget(gui.entry_plugboard, 4, 1, 1, 2);
    // A new entry has not reported its caret yet and would report it on the first Tab,
    // before its focus: a screen reader then takes the focus as known and says nothing.
    for (QLineEdit *entry : { gui.entry_positions, gui.entry_plugboard })
        entry->setCursorPosition(entry->cursorPosition());
    keep_frame_whole(gui.entry_positions);
    keep_frame_whole(gui.entry_plugboard);
}

// A text area of 40 characters by 10 lines in row 1 of the grid's column, 5 px inside
// its cell, below its label.
[[nodiscard]] QPlainTextEdit *add_text_area(QGridLayout *grid, const QString &text, int column)
{
    QLabel *label = add_label(grid, text, 0, column);
    auto *area = new_text_area(grid->parentWidget());
    label->setBuddy(area);
    // Tab moves on to the next field; a tab character can still be pasted.
    area->setTabChangesFocus(true);
    size_text_area(area, 40, 10);
    auto *margin = new QVBoxLayout;
    margin->setContentsMargins(5, 5, 5, 5);
    margin->addWidget(area);
    grid->addLayout(margin, 1, column);
    return area;
}

// The input and the output area side by side in the "Tekst" frame.
void build_text_areas(TarvikGUI &gui, QGroupBox *frame_text)
{
    QGridLayout *texts = new_frame_grid(frame_text);
    gui.text_in = add_text_area(texts, QStringLiteral("Wejście:"), 0);
    gui.text_out = add_text_area(texts, QStringLiteral("Wyjście:"), 1);
}

// Enter and keypad Enter press the button, as Space does. Handled as key events, not
// shortcuts: Qt delivers shortcuts before the screen reader's bridge sees the key. The
// button's event filter takes the key before the button sees it, after the
// application's event filters, the bridge among them.
class EnterPresses : public QObject
{
public:
    explicit EnterPresses(QAbstractButton *button)
        : QObject(button)
    {
        button->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        // The keypad's Enter comes with the keypad modifier, and counts as Enter.
        if (!is_enter_key(key) || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        return take_press_key(key, [watched] { static_cast<QAbstractButton *>(watched)->click(); });
    }
};

void press_on_enter(QAbstractButton *button)
{
    new EnterPresses(button);
}

// The four buttons from the left of the button row, 5 px before the first and 10 px
// between neighbours, each calling its handler.
void build_button_row(TarvikGUI &gui, QWidget *frame_buttons)
{
    auto *buttons = new QHBoxLayout(frame_buttons);
    buttons->setContentsMargins(5, 0, 5, 0);
    buttons->setSpacing(10);
    const auto add_button = [&](const QString &text, void (TarvikGUI::*handler)()) {
        auto *button = new QPushButton(text, frame_buttons);
        buttons->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, gui.root, [target = &gui, handler] { (target->*handler)(); });
        // Not auto-default buttons: those take a default frame and grow in some styles.
        press_on_enter(button);
        return button;
    };
    gui.btn_encrypt = add_button(QStringLiteral("Szyfruj / Odszyfruj"), &TarvikGUI::encrypt_text);
    gui.btn_key = add_button(QStringLiteral("Generuj klucz dzienny"), &TarvikGUI::make_daily_key);
    gui.btn_export = add_button(QStringLiteral("Eksport klucza"), &TarvikGUI::export_key);
    gui.btn_import = add_button(QStringLiteral("Import klucza"), &TarvikGUI::import_key);
    buttons->addStretch(1);
}

// A modal box with an OK button, as QMessageBox::critical and ::information make it,
// wide enough for its whole title where Qt draws the title bar itself.
void show_box(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    box.setDefaultButton(box.addButton(QMessageBox::Ok));
    if (on_wayland()) {
        const int box_width = wayland_width_for_title(title);
        const QMargins margins = box.layout()->contentsMargins();
        box.findChild<QDialogButtonBox *>()->setMinimumWidth(box_width - margins.left() - margins.right());
    }
    box.exec();
}

// The name chosen in a key file dialog, or the empty name when the user cancelled.
[[nodiscard]] QString choose_key_file(QWidget *parent, QFileDialog::AcceptMode mode)
{
    // Made before the dialog and gone after it: the dialog reads Qt's settings as it is
    // made and writes them as it goes.
    const FileDialogSettingsGuard settings_guard;
    QFileDialog dialog(parent);
    // Given every time: Qt would open it in the last folder that any dialog showed.
    dialog.setDirectory(key_dialog_folder());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = { QStringLiteral("Pliki tekstowe (*.txt)"), QStringLiteral("Wszystkie pliki (*)") };
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.constFirst());
    if (mode == QFileDialog::AcceptSave)
        dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

} // namespace

QString without_trailing_line_feeds(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u'\n')
        --end;
    return text.first(end);
}

TarvikGUI::TarvikGUI(QWidget *root_window)
    : root(root_window)
{
    root->setWindowTitle(QStringLiteral("Tarvik – koder/dekoder"));
    // Installed once however many windows are built; it must precede the rotor fields.
    QAccessible::installFactory(&tarvik_accessible);
    correct_accessibility_events();
    const Frames frames = build_frames(root);
    build_setting_fields(*this, frames.frame_cfg);
    build_text_areas(*this, frames.frame_text);
    build_button_row(*this, frames.frame_buttons);
    // Stable names, which UI Automation hands on as the elements' AutomationId, by
    // which Windows' test and automation tools find them.
    const std::pair<QWidget *, const char *> named[] = { { rotor1, "rotor1" }, { rotor2, "rotor2" },
        { rotor3, "rotor3" }, { entry_positions, "entry_positions" }, { entry_plugboard, "entry_plugboard" },
        { text_in, "text_in" }, { text_out, "text_out" }, { btn_encrypt, "btn_encrypt" }, { btn_key, "btn_key" },
        { btn_export, "btn_export" }, { btn_import, "btn_import" } };
    for (const auto &[widget, name] : named)
        widget->setObjectName(QLatin1StringView(name));
}

void TarvikGUI::set_fields(const QStringList &rotor_order, const QString &positions, const QString &plugboard)
{
    rotor1->setCurrentText(rotor_order.at(0));
    rotor2->setCurrentText(rotor_order.at(1));
    rotor3->setCurrentText(rotor_order.at(2));
    entry_positions->setText(positions);
    entry_plugboard->setText(plugboard);
}

SettingCheck TarvikGUI::get_config() const
{
    return check_setting(rotor1->currentText(), rotor2->currentText(), rotor3->currentText(), entry_positions->text(),
        entry_plugboard->text());
}

namespace {

// The checked setting, or no value once the error box has told the user why not.
[[nodiscard]] std::optional<MachineSetting> checked_setting(const TarvikGUI &gui)
{
    SettingCheck check = gui.get_config();
    if (!check.ok) {
        show_box(gui.root, QMessageBox::Critical, QStringLiteral("Błąd konfiguracji"), check.error);
        return std::nullopt;
    }
    return std::move(check.setting);
}

} // namespace

QString heard_result(const QString &result)
{
    if (result.isEmpty())
        return QStringLiteral("Wynik jest pusty.");
    if (result.size() <= HEARD_RESULT_CHARS)
        return result;
    return result.left(HEARD_RESULT_CHARS) + QStringLiteral("… (dalsza część w polu Wyjście)");
}

void TarvikGUI::encrypt_text()
{
    const std::optional<MachineSetting> checked = checked_setting(*this);
    if (!checked)
        return;
    const MachineSetting &setting = *checked;
    Tarvik machine(setting.rotor_order, setting.positions, REFLECTOR, setting.plugboard_str);
    const QString result = machine.encrypt(without_trailing_line_feeds(area_text(text_in)));
    text_out->setPlainText(result);
    // Silence would not tell a screen reader's user that anything happened.
    announce(root, heard_result(result));
}

void TarvikGUI::make_daily_key()
{
    const DailyKey key = generate_daily_key();
    set_fields(key.setting.rotor_order, key.setting.positions.join(u' '), key.setting.plugboard_str);

    // A closed window is only hidden until its deletion comes round; it counts as gone.
    if (key_window.isNull() || !key_window->isVisible())
        key_window = new DailyKeyWindow(root);
    key_window->show_key(key.key_text);
}

void TarvikGUI::export_key()
{
    const std::optional<MachineSetting> checked = checked_setting(*this);
    if (!checked)
        return;
    // Dated when the button was pressed, not when the dialog is confirmed.
    const QString text = key_to_text(QDate::currentDate(), *checked);
    const QString path = choose_key_file(root, QFileDialog::AcceptSave);
    if (path.isEmpty())
        return;

    const KeyFileSave saved = write_key_file(path, text);
    if (!saved.ok) {
        show_box(root, QMessageBox::Critical, QStringLiteral("Błąd zapisu"), saved.error);
        return;
    }
    show_box(root, QMessageBox::Information, QStringLiteral("Eksport"), QStringLiteral("Klucz zapisany."));
}

void TarvikGUI::import_key()
{
    const QString path = choose_key_file(root, QFileDialog::AcceptOpen);
    if (path.isEmpty())
        return;
    const KeyFileContent content = read_key_file(path);
    if (!content.ok) {
        show_box(root, QMessageBox::Critical, QStringLiteral("Błąd odczytu"), content.error);
        return;
    }
    // Three rotor names are needed to fill the three rotor fields.
    const RawKey key = key_from_text(content.text);
    if (!key.rotor_order || key.rotor_order->size() < 3 || !key.positions || key.positions->isEmpty()) {
        show_box(root, QMessageBox::Critical, QStringLiteral("Błąd klucza"),
            QStringLiteral("Nie udało się odczytać klucza."));
        return;
    }
    set_fields(*key.rotor_order, key.positions->join(u' '), key.plugboard_str);
    show_box(root, QMessageBox::Information, QStringLiteral("Import"), QStringLiteral("Klucz załadowany."));
}
