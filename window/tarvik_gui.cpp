#include "window/tarvik_gui.h"

#include "engine/rotor.h"
#include "engine/tarvik.h"
#include "keys/daily_key.h"
#include "keys/key_file.h"
#include "keys/key_text.h"
#include "window/accessibility.h"
#include "window/linear_wrap_layout.h"

#include <QAccessible>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <QtMath>

#include <initializer_list>
#include <optional>
#include <utility>

namespace {

// QLineEdit keeps this many pixels free on each side of its text.
constexpr int LINE_EDIT_TEXT_MARGIN = 2;

// A screen reader hears this much of the result of an encryption, its beginning.
constexpr qsizetype HEARD_RESULT_CHARS = 200;

// The width of `chars` digits zero in the widget's font; the advance is fractional,
// and rounding it first would let a 41st character into a 40-character area.
[[nodiscard]] int chars_width(const QWidget *widget, int chars)
{
    return qCeil(chars * QFontMetricsF(widget->font()).horizontalAdvance(u'0'));
}

// The width at which a single-line entry shows `chars` characters of its font.
[[nodiscard]] int line_edit_width(const QLineEdit *edit, int chars)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.state |= QStyle::State_Sunken;
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    const int inner = chars_width(edit, chars) + 2 * LINE_EDIT_TEXT_MARGIN + text.left() + text.right()
        + contents.left() + contents.right();
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->fontMetrics().height()), edit)
        .width();
}

// The width at which an editable combo box shows `chars` characters in its entry,
// besides its frame and its arrow.
[[nodiscard]] int combo_width(const QComboBox *combo, int chars)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    option.frame = combo->hasFrame();
    const int inner = chars_width(combo, chars) + 2 * LINE_EDIT_TEXT_MARGIN;
    return combo->style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(inner, combo->fontMetrics().height()), combo)
        .width();
}

// The height that the text areas' layout gives each line of the font: ascent,
// descent and the leading, rounded up, and a negative leading rounded up on its own.
// Windows' fonts have a leading, so their lines are higher than the font's height.
[[nodiscard]] int text_line_height(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal leading = metrics.leading();
    return qCeil(metrics.ascent() + metrics.descent() + qMax(qreal(0), leading)) + (leading < 0 ? qCeil(leading) : 0);
}

// A fixed size that holds `columns` characters by `lines` lines of the area's font.
void size_text_area(QPlainTextEdit *area, int columns, int lines)
{
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int chrome_w = 2 * area->frameWidth() + 2 * qCeil(area->document()->documentMargin())
        + area->contentsMargins().left() + area->contentsMargins().right() + area->cursorWidth();
    const int chrome_h = 2 * area->frameWidth() + 2 * qCeil(area->document()->documentMargin())
        + area->contentsMargins().top() + area->contentsMargins().bottom();
    area->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    area->setFixedSize(chars_width(area, columns) + chrome_w, lines * text_line_height(area->font()) + chrome_h);
}

// A text area that breaks its lines as Qt's default wrap does (at a word boundary,
// else anywhere), in time linear in the text also where it has no break for a long way.
[[nodiscard]] QPlainTextEdit *new_text_area(QWidget *parent)
{
    auto *area = new QPlainTextEdit(parent);
    auto *document = new QTextDocument(area);
    auto *layout = new LinearWrapLayout(document);
    layout->setPaintDevice(area->viewport());
    document->setDocumentLayout(layout);
    document->setDefaultFont(area->font());
    area->setDocument(document);
    return area;
}

// A label pinned to the left of its grid cell, the buddy label of `field`: screen
// readers name the field by it.
void add_label(QGridLayout *grid, const QString &text, int row, int column, QWidget *field)
{
    auto *label = new QLabel(text, grid->parentWidget());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setBuddy(field);
    grid->addWidget(label, row, column, Qt::AlignLeft);
}

constexpr Qt::WindowFlags KEY_WINDOW_FLAGS = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
    | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

[[nodiscard]] bool on_wayland()
{
    return QGuiApplication::platformName().startsWith(u"wayland");
}

// Weston hands the keyboard of a window to its last child window whenever the window
// is activated, so a key window that is the cipher window's child there would keep
// the cipher window from ever taking typing. On Wayland it stays a window of its own.
void keep_parent_focusable(QWidget *window)
{
    if (!on_wayland())
        return;
    window->winId();
    window->windowHandle()->setTransientParent(nullptr);
}

// Qt's own title bar on Wayland, 3 px borders included, draws the title in 14 px
// type centred on the whole bar and cuts it 77 px before the bar's right end, where
// its three buttons are.
constexpr int WAYLAND_TITLE_PIXEL_SIZE = 14;
constexpr int WAYLAND_TITLE_RESERVE = 77;
constexpr int WAYLAND_BORDER = 3;

// A modal box with an OK button, as QMessageBox::critical and ::information make it,
// wide enough for its whole title where Qt draws the title bar itself.
void show_box(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    box.setDefaultButton(box.addButton(QMessageBox::Ok));
    if (on_wayland()) {
        QFont font = QGuiApplication::font();
        font.setPixelSize(WAYLAND_TITLE_PIXEL_SIZE);
        const int title_width = qCeil(QFontMetricsF(font).horizontalAdvance(title));
        const int box_width = title_width + 2 * WAYLAND_TITLE_RESERVE - 2 * WAYLAND_BORDER;
        const QMargins margins = box.layout()->contentsMargins();
        box.findChild<QDialogButtonBox *>()->setMinimumWidth(box_width - margins.left() - margins.right());
    }
    box.exec();
}

// The name chosen in a key file dialog, or the empty name when the user cancelled.
[[nodiscard]] QString choose_key_file(QWidget *parent, QFileDialog::AcceptMode mode)
{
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

QString area_text(const QPlainTextEdit *area)
{
    // The raw text keeps no-break spaces and line separators; only the paragraph
    // separators between blocks stand for the line feeds that made them.
    QString text = area->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void set_area_text(QPlainTextEdit *area, const QString &text)
{
    area->setPlainText(text);
}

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

    auto *cfg = new QGridLayout(frame_cfg);
    cfg->setContentsMargins(0, 0, 0, 0);
    cfg->setSpacing(0);
    // The grid keeps its own size at the top left when the frame grows.
    cfg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QStringList rotor_values = ROTORS.keys();
    const auto make_rotor_field = [&](const QString &text, int row, const QString &initial) {
        auto *combo = new QComboBox(frame_cfg);
        combo->setProperty(NAMED_BY_LABEL, true);
        add_label(cfg, text, row, 0, combo);
        combo->setEditable(true);
        combo->addItems(rotor_values);
        // Typed text is neither completed nor added to the choices.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        combo->setCurrentIndex(rotor_values.indexOf(initial));
        combo->setFixedWidth(combo_width(combo, 5));
        cfg->addWidget(combo, row, 1, Qt::AlignCenter);
        return combo;
    };
    rotor1 = make_rotor_field(QStringLiteral("Rotor 1 (lewy):"), 0, QStringLiteral("I"));
    rotor2 = make_rotor_field(QStringLiteral("Rotor 2 (środkowy):"), 1, QStringLiteral("II"));
    rotor3 = make_rotor_field(QStringLiteral("Rotor 3 (prawy):"), 2, QStringLiteral("III"));

    entry_positions = new QLineEdit(QStringLiteral("A A A"), frame_cfg);
    add_label(cfg, QStringLiteral("Pozycje (np. A B C):"), 3, 0, entry_positions);
    entry_positions->setFixedWidth(line_edit_width(entry_positions, 10));
    cfg->addWidget(entry_positions, 3, 1, Qt::AlignCenter);

    entry_plugboard = new QLineEdit(frame_cfg);
    add_label(cfg, QStringLiteral("Plugboard (np. AB CD EF):"), 4, 0, entry_plugboard);
    // At least 30 characters; it fills the two columns it spans.
    entry_plugboard->setMinimumWidth(line_edit_width(entry_plugboard, 30));
    entry_plugboard->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    cfg->addWidget(entry_plugboard, 4, 1, 1, 2);
    // A new entry has not reported its caret yet and would report it on the first Tab,
    // before its focus: a screen reader then takes the focus as known and says nothing.
    for (QLineEdit *entry : { entry_positions, entry_plugboard })
        entry->setCursorPosition(entry->cursorPosition());

    auto *texts = new QGridLayout(frame_text);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const auto make_area = [&](const QString &text, int column) {
        auto *area = new_text_area(frame_text);
        add_label(texts, text, 0, column, area);
        // Tab moves on to the next field; a tab character can still be pasted.
        area->setTabChangesFocus(true);
        size_text_area(area, 40, 10);
        auto *margin = new QVBoxLayout;
        margin->setContentsMargins(5, 5, 5, 5);
        margin->addWidget(area);
        texts->addLayout(margin, 1, column);
        return area;
    };
    text_in = make_area(QStringLiteral("Wejście:"), 0);
    text_out = make_area(QStringLiteral("Wyjście:"), 1);

    auto *buttons = new QHBoxLayout(frame_buttons);
    buttons->setContentsMargins(5, 0, 5, 0);
    buttons->setSpacing(10);
    const auto make_button = [&](const QString &text, void (TarvikGUI::*handler)()) {
        auto *button = new QPushButton(text, frame_buttons);
        buttons->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, root, [this, handler] { (this->*handler)(); });
        // Not auto-default buttons: those take a default frame and grow in some styles.
        press_on_enter(button);
        return button;
    };
    btn_encrypt = make_button(QStringLiteral("Szyfruj / Odszyfruj"), &TarvikGUI::encrypt_text);
    btn_key = make_button(QStringLiteral("Generuj klucz dzienny"), &TarvikGUI::make_daily_key);
    btn_export = make_button(QStringLiteral("Eksport klucza"), &TarvikGUI::export_key);
    btn_import = make_button(QStringLiteral("Import klucza"), &TarvikGUI::import_key);
    buttons->addStretch(1);

    key_window = nullptr;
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

void TarvikGUI::encrypt_text()
{
    const std::optional<MachineSetting> checked = checked_setting(*this);
    if (!checked)
        return;
    const MachineSetting &setting = *checked;
    Tarvik machine(setting.rotor_order, setting.positions, REFLECTOR, setting.plugboard_str);
    const QString result = machine.encrypt(without_trailing_line_feeds(area_text(text_in)));
    set_area_text(text_out, result);
    // Silence would not tell a screen reader's user that anything happened.
    announce(root, result.left(HEARD_RESULT_CHARS));
}

void TarvikGUI::make_daily_key()
{
    const DailyKey key = generate_daily_key();
    rotor1->setCurrentText(key.setting.rotor_order.at(0));
    rotor2->setCurrentText(key.setting.rotor_order.at(1));
    rotor3->setCurrentText(key.setting.rotor_order.at(2));
    entry_positions->setText(key.setting.positions.join(u' '));
    entry_plugboard->setText(key.setting.plugboard_str);

    // A closed window is only hidden until its deletion comes round; it counts as gone.
    if (key_window.isNull() || !key_window->isVisible()) {
        // A dialog-type window, so that window managers keep it with the cipher
        // window, with the buttons that a plain window has; it is not modal.
        auto *window = new QWidget(root, KEY_WINDOW_FLAGS);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The program ends with the cipher window, also where the key window is no
        // child window of it.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        keep_parent_focusable(window);
        window->setWindowTitle(QStringLiteral("Klucz dzienny"));
        auto *area = new_text_area(window);
        size_text_area(area, 50, 10);
        area->setTabChangesFocus(true);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(area, 0, Qt::AlignTop | Qt::AlignHCenter);
        set_area_text(area, key.key_text);
        area->setReadOnly(true);
        move_caret_by_keys(area);
        area->setAccessibleName(QStringLiteral("Klucz dzienny"));
        close_on_escape(window);
        key_window = window;
        window->show();
        return;
    }
    auto *area = key_window->findChild<QPlainTextEdit *>(QString(), Qt::FindDirectChildrenOnly);
    set_area_text(area, key.key_text);
    // The new key must be seen: a window behind the cipher window or minimised
    // comes back to the front, with its size and place kept.
    key_window->setWindowState(key_window->windowState() & ~Qt::WindowMinimized);
    key_window->raise();
    key_window->activateWindow();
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
    rotor1->setCurrentText(key.rotor_order->at(0));
    rotor2->setCurrentText(key.rotor_order->at(1));
    rotor3->setCurrentText(key.rotor_order->at(2));
    entry_positions->setText(key.positions->join(u' '));
    entry_plugboard->setText(key.plugboard_str);
    show_box(root, QMessageBox::Information, QStringLiteral("Import"), QStringLiteral("Klucz załadowany."));
}
