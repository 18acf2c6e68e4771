#include "window/tarvik_gui.h"

#include "engine/rotor.h"
#include "engine/tarvik.h"
#include "engine/text.h"
#include "keys/daily_key.h"
#include "keys/key_text.h"
#include "window/linear_wrap_layout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>
#include <QtMath>

#include <cerrno>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace {

// QLineEdit keeps this many pixels free on each side of its text.
constexpr int LINE_EDIT_TEXT_MARGIN = 2;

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
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->fontMetrics().height()), edit)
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

// A fixed size that holds `columns` characters by `lines` lines of the area's font;
// the layout gives each line the rounded height of the font.
void size_text_area(QPlainTextEdit *area, int columns, int lines)
{
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int chrome_w = 2 * area->frameWidth() + 2 * qCeil(area->document()->documentMargin())
        + area->contentsMargins().left() + area->contentsMargins().right() + area->cursorWidth();
    const int chrome_h = 2 * area->frameWidth() + 2 * qCeil(area->document()->documentMargin())
        + area->contentsMargins().top() + area->contentsMargins().bottom();
    area->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    area->setFixedSize(chars_width(area, columns) + chrome_w,
                       lines * area->fontMetrics().height() + chrome_h);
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

[[nodiscard]] QLabel *left_label(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}


[[noreturn]] void refuse_setting(const QString &message)
{
    throw std::invalid_argument(message.toStdString());
}

[[nodiscard]] bool is_alphabet_letter(char32_t c)
{
    return c <= 0xFFFF && ALPHABET.contains(QChar(static_cast<char16_t>(c)));
}

// True for a plugboard token that joins a letter A-Z to another character, which
// would carry that character into the rotors.
[[nodiscard]] bool joins_letter_to_other(const QString &token)
{
    if (code_point_count(token) != 2)
        return false;
    const QList<uint> chars = token.toUcs4();
    return is_alphabet_letter(chars.at(0)) != is_alphabet_letter(chars.at(1));
}

// The name chosen in a key file dialog, or the empty name when the user cancelled.
[[nodiscard]] QString choose_key_file(QWidget *parent, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = {QStringLiteral("Pliki tekstowe (*.txt)"), QStringLiteral("Wszystkie pliki (*.*)")};
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.constFirst());
    if (mode == QFileDialog::AcceptSave)
        dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

// The byte offset at which valid UTF-8 ends, given the bytes and what a replacing
// decoder made of them: every character before the first invalid sequence came
// from a valid one, so its encoded length tells how far the bytes were good.
[[nodiscard]] qsizetype first_invalid_utf8_offset(QByteArrayView bytes, const QString &decoded)
{
    static constexpr QByteArrayView ENCODED_REPLACEMENT("\xEF\xBF\xBD");
    qsizetype offset = 0;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const char16_t c = decoded.at(i).unicode();
        if (c == QChar::ReplacementCharacter) {
            if (!bytes.sliced(offset).startsWith(ENCODED_REPLACEMENT))
                return offset;
            offset += ENCODED_REPLACEMENT.size();
        } else if (QChar::isHighSurrogate(c)) {
            offset += 4;
            ++i;
        } else {
            offset += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    return offset;
}

// QSaveFile gives no reason when it cannot move its temporary file into place (a
// name too long for the folder, for instance); the system's reason is then in errno.
[[nodiscard]] QString save_error_text(const QSaveFile &file, int commit_errno)
{
    const bool no_reason = file.error() == QFileDevice::RenameError || file.error() == QFileDevice::UnspecifiedError;
    if (no_reason && commit_errno != 0)
        return qt_error_string(commit_errno);
    return file.errorString();
}

struct KeyFileContent
{
    bool ok = false;
    QString text;  // the decoded file when ok
    QString error; // the description of the failure otherwise
};

[[nodiscard]] KeyFileContent failed_read(const QString &error)
{
    return {false, {}, error};
}

// Reads a whole key file as strict UTF-8. Anything but a regular file is refused
// before it is opened: a pipe would block the window and a device could fill memory.
[[nodiscard]] KeyFileContent read_key_file(const QString &path)
{
    const QString not_regular = QStringLiteral("Wybrana ścieżka nie jest zwykłym plikiem: %1").arg(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return failed_read(not_regular);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed_read(file.errorString());
    if (file.isSequential())
        return failed_read(not_regular);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed_read(file.errorString());
    file.close();

    // Stateless, so that a sequence cut off at the end is an error too; a byte-order
    // mark stays in the text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return failed_read(
            QStringLiteral("Plik nie jest poprawnym tekstem UTF-8: pierwszy błędny bajt na pozycji %1 (licząc od 0).")
                .arg(first_invalid_utf8_offset(bytes, text)));
    }
    return {true, text, {}};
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

    // Each frame has 10 px at its sides and 5 px above and below; between two
    // frames their margins add up to 10 px.
    auto *stack = new QVBoxLayout(root);
    stack->setContentsMargins(10, 5, 10, 5);
    stack->setSpacing(10);

    auto *frame_cfg = new QGroupBox(QStringLiteral("Konfiguracja"), root);
    frame_cfg->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *frame_text = new QGroupBox(QStringLiteral("Tekst"), root);
    frame_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *frame_buttons = new QFrame(root);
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
    const auto make_rotor_field = [&](const QString &label, int row, const QString &initial) {
        cfg->addWidget(left_label(label, frame_cfg), row, 0, Qt::AlignLeft);
        auto *combo = new QComboBox(frame_cfg);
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

    cfg->addWidget(left_label(QStringLiteral("Pozycje (np. A B C):"), frame_cfg), 3, 0, Qt::AlignLeft);
    entry_positions = new QLineEdit(QStringLiteral("A A A"), frame_cfg);
    entry_positions->setFixedWidth(line_edit_width(entry_positions, 10));
    cfg->addWidget(entry_positions, 3, 1, Qt::AlignCenter);

    cfg->addWidget(left_label(QStringLiteral("Plugboard (np. AB CD EF):"), frame_cfg), 4, 0, Qt::AlignLeft);
    entry_plugboard = new QLineEdit(frame_cfg);
    // At least 30 characters; it fills the two columns it spans.
    entry_plugboard->setMinimumWidth(line_edit_width(entry_plugboard, 30));
    entry_plugboard->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    cfg->addWidget(entry_plugboard, 4, 1, 1, 2);

    auto *texts = new QGridLayout(frame_text);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const auto make_area = [&](const QString &label, int column) {
        texts->addWidget(left_label(label, frame_text), 0, column, Qt::AlignLeft);
        auto *area = new_text_area(frame_text);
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
        return button;
    };
    btn_encrypt = make_button(QStringLiteral("Szyfruj / Odszyfruj"), &TarvikGUI::encrypt_text);
    btn_key = make_button(QStringLiteral("Generuj klucz dzienny"), &TarvikGUI::make_daily_key);
    btn_export = make_button(QStringLiteral("Eksport klucza"), &TarvikGUI::export_key);
    btn_import = make_button(QStringLiteral("Import klucza"), &TarvikGUI::import_key);
    buttons->addStretch(1);

    key_window = nullptr;
}

MachineSetting TarvikGUI::get_config() const
{
    MachineSetting setting;
    for (const QComboBox *field : {rotor1, rotor2, rotor3}) {
        const QString name = trim_text(field->currentText());
        if (!ROTORS.contains(name))
            refuse_setting(QStringLiteral("Nieprawidłowe rotory."));
        setting.rotor_order.append(name);
    }

    setting.positions = split_text(upper_text(trim_text(entry_positions->text())));
    bool positions_ok = setting.positions.size() == 3;
    for (const QString &piece : std::as_const(setting.positions))
        positions_ok = positions_ok && piece.size() == 1 && ALPHABET.contains(piece.front());
    if (!positions_ok)
        refuse_setting(QStringLiteral("Pozycje muszą być w formacie: A B C"));

    setting.plugboard_str = upper_text(trim_text(entry_plugboard->text()));
    for (const QString &token : split_text(setting.plugboard_str)) {
        if (joins_letter_to_other(token))
            refuse_setting(QStringLiteral("Plugboard może łączyć litery A–Z tylko z innymi literami A–Z."));
    }
    return setting;
}

namespace {

// The checked setting, or no value once the error box has told the user why not.
[[nodiscard]] std::optional<MachineSetting> checked_setting(const TarvikGUI &gui)
{
    try {
        return gui.get_config();
    } catch (const std::invalid_argument &error) {
        QMessageBox::critical(gui.root, QStringLiteral("Błąd konfiguracji"), QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

} // namespace

void TarvikGUI::encrypt_text()
{
    const std::optional<MachineSetting> checked = checked_setting(*this);
    if (!checked)
        return;
    const MachineSetting &setting = *checked;
    Tarvik machine(setting.rotor_order, setting.positions, QStringLiteral("B"), setting.plugboard_str);
    const QString result = machine.encrypt(without_trailing_line_feeds(area_text(text_in)));
    set_area_text(text_out, result);
}

void TarvikGUI::make_daily_key()
{
    const DailyKey key = generate_daily_key();
    rotor1->setCurrentText(key.rotor_order.at(0));
    rotor2->setCurrentText(key.rotor_order.at(1));
    rotor3->setCurrentText(key.rotor_order.at(2));
    entry_positions->setText(key.positions.join(u' '));
    entry_plugboard->setText(key.plugboard_str);

    // A closed window is only hidden until its deletion comes round; it counts as gone.
    if (key_window.isNull() || !key_window->isVisible()) {
        auto *window = new QWidget(root, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Klucz dzienny"));
        auto *area = new_text_area(window);
        size_text_area(area, 50, 10);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(area, 0, Qt::AlignTop | Qt::AlignHCenter);
        set_area_text(area, key.key_text);
        area->setReadOnly(true);
        key_window = window;
        window->show();
        return;
    }
    auto *area = key_window->findChild<QPlainTextEdit *>(QString(), Qt::FindDirectChildrenOnly);
    area->setReadOnly(false);
    set_area_text(area, key.key_text);
    area->setReadOnly(true);
}

void TarvikGUI::export_key()
{
    const std::optional<MachineSetting> checked = checked_setting(*this);
    if (!checked)
        return;
    const MachineSetting &setting = *checked;
    // Dated when the button was pressed, not when the dialog is confirmed.
    const QString text = key_to_text(QDate::currentDate(), setting.rotor_order, setting.positions, setting.plugboard_str);
    const QString path = choose_key_file(root, QFileDialog::AcceptSave);
    if (path.isEmpty())
        return;

    // The key file is replaced whole on commit, or stays as it was; Text mode
    // writes the platform's line ends.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    const bool saved = file.open(QIODevice::WriteOnly | QIODevice::Text) && file.write(bytes) == bytes.size()
        && file.commit();
    const int commit_errno = errno;
    if (!saved) {
        QMessageBox::critical(root, QStringLiteral("Błąd zapisu"), save_error_text(file, commit_errno));
        return;
    }
    QMessageBox::information(root, QStringLiteral("Eksport"), QStringLiteral("Klucz zapisany."));
}

void TarvikGUI::import_key()
{
    const QString path = choose_key_file(root, QFileDialog::AcceptOpen);
    if (path.isEmpty())
        return;
    const KeyFileContent content = read_key_file(path);
    if (!content.ok) {
        QMessageBox::critical(root, QStringLiteral("Błąd odczytu"), content.error);
        return;
    }
    // Three rotor names are needed to fill the three rotor fields.
    const RawKey key = key_from_text(content.text);
    if (!key.rotor_order || key.rotor_order->size() < 3 || !key.positions || key.positions->isEmpty()) {
        QMessageBox::critical(root, QStringLiteral("Błąd klucza"), QStringLiteral("Nie udało się odczytać klucza."));
        return;
    }
    rotor1->setCurrentText(key.rotor_order->at(0));
    rotor2->setCurrentText(key.rotor_order->at(1));
    rotor3->setCurrentText(key.rotor_order->at(2));
    entry_positions->setText(key.positions->join(u' '));
    entry_plugboard->setText(key.plugboard_str);
    QMessageBox::information(root, QStringLiteral("Import"), QStringLiteral("Klucz załadowany."));
}
