#include "launcher/launcher.h"

#include "common/whole_frame.h"
#include "launcher/accessibility.h"
#include "launcher/play_label.h"
#include "launcher/start_program.h"

#include "tarvik_version.h"

#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

const Theme LIGHT {
    { QStringLiteral("bg"), QStringLiteral("#d0d0d0") },
    { QStringLiteral("panel"), QStringLiteral("#c4c4c4") },
    { QStringLiteral("text"), QStringLiteral("#000000") },
    { QStringLiteral("button"), QStringLiteral("#cc3333") },
    { QStringLiteral("button_hover"), QStringLiteral("#b52b2b") },
    { QStringLiteral("progress"), QStringLiteral("#4caf50") },
};

const Theme DARK {
    { QStringLiteral("bg"), QStringLiteral("#2b2b2b") },
    { QStringLiteral("panel"), QStringLiteral("#1f1f1f") },
    { QStringLiteral("text"), QStringLiteral("#ffffff") },
    { QStringLiteral("button"), QStringLiteral("#cc3333") },
    { QStringLiteral("button_hover"), QStringLiteral("#b52b2b") },
    { QStringLiteral("progress"), QStringLiteral("#4caf50") },
};

QString beside_launcher(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

namespace {

const QString PLAY_TEXT_COLOUR = QStringLiteral("white");
constexpr int ANIMATION_STEPS = 100;
constexpr int STEP_PAUSE_MS = 10;
constexpr int STRIP_X = 260;
constexpr int STRIP_Y = 350;
constexpr int FOCUS_FRAME_WIDTH = 2;
constexpr int FOCUS_FRAME_INSET = 4;

// A widget paints its own background in the colour, and its text in the text colour.
void set_colours(QWidget *widget, const QString &background, const QString &text = {})
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), QColor(background));
    if (!text.isEmpty())
        palette.setColor(widget->foregroundRole(), QColor(text));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The list box paints its entries' area in the base colour and their text in the
// text colour; its frame is drawn from the window colour.
void set_list_colours(QListWidget *box, const QString &background, const QString &text)
{
    QPalette palette = box->palette();
    for (const QPalette::ColorRole role : { QPalette::Window, QPalette::Base })
        palette.setColor(role, QColor(background));
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text })
        palette.setColor(role, QColor(text));
    box->setPalette(palette);
}

// A push button painted from a palette gets the style's shaded bevel, so this one
// alone keeps a style sheet: exactly the theme's colour, a plain frame in its text
// colour and a small shift of the text while pressed.
void set_button_colours(QPushButton *button, const QString &background, const QString &text)
{
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %2;"
                                         " padding: 4px 12px; }"
                                         " QPushButton:pressed { padding: 5px 11px 3px 13px; }")
                              .arg(background, text));
}

[[nodiscard]] QFont ui_font(int points, bool bold = false)
{
    QFont font(QStringLiteral("Segoe UI"), points);
    font.setBold(bold);
    return font;
}

[[nodiscard]] int zero_width(const QWidget *widget)
{
    return QFontMetrics(widget->font()).horizontalAdvance(QLatin1Char('0'));
}

[[nodiscard]] int line_height(const QWidget *widget)
{
    return QFontMetrics(widget->font()).lineSpacing();
}

// The PNG picture in the file, or a null image when the file is no readable PNG
// picture. Only PNG is tried: guessing the format would load every image format
// plugin installed.
[[nodiscard]] QImage read_png(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QImage picture;
    if (!reader.read(&picture))
        return {};
    return picture;
}

// The picture scaled to 420 x 260 of the window's pixels, or a null pixmap when the
// file is no readable PNG picture. On a screen of more than one device pixel to a
// window's pixel the drawing for twice the density beside it (name@2x.png) is shown
// in its place, when it is there. Only the scaled pixmap is kept, and a picture of
// that size already is not scaled at all.
[[nodiscard]] QPixmap read_picture(const QString &path, qreal ratio)
{
    QImage picture = read_png(path);
    if (picture.isNull())
        return {};
    // Only the file's own name changes, whatever the folders on the way are called.
    const QFileInfo plain(path);
    const QString sharp_path = plain.dir().filePath(plain.completeBaseName() + QStringLiteral("@2x.") + plain.suffix());
    qreal scale = 1;
    // Qt's reader warns on the console of a file that is not there.
    if (ratio > 1 && QFileInfo::exists(sharp_path)) {
        QImage sharp = read_png(sharp_path);
        if (!sharp.isNull()) {
            picture = std::move(sharp);
            scale = ratio;
        }
    }
    QImage scaled
        = picture.scaled(QSizeF(420 * scale, 260 * scale).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture = QImage();
    scaled.setDevicePixelRatio(scale);
    return QPixmap::fromImage(std::move(scaled));
}

// Puts a widget under the previous one, centred, with the same margin above and
// below; the margins of neighbours add up.
void stack(QVBoxLayout *layout, QWidget *widget, int margin)
{
    layout->addSpacing(margin);
    layout->addWidget(widget, 0, Qt::AlignHCenter);
    layout->addSpacing(margin);
}

[[nodiscard]] QVBoxLayout *column(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The version box: one line of 20 zeros' width, without scroll bars, its one entry
// selected, named to a screen reader by the label above it.
[[nodiscard]] QListWidget *make_version_box(QWidget *parent, const QString &name)
{
    auto *box = new QListWidget(parent);
    box->setFont(ui_font(12));
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->addItem(TARVIK_VERSION_NAME);
    box->setCurrentRow(0);
    box->setAccessibleName(name);
    focus_entry_with_box(box);
    keep_frame_whole(box);
    // The entry fills the box's one line: a font whose line spacing exceeds the
    // entry's own height (on Windows) would leave a strip below it, and a click there
    // would clear the selection.
    const int row_height = qMax(line_height(box), box->sizeHintForRow(0));
    box->item(0)->setSizeHint(QSize(20 * zero_width(box), row_height));
    const int frame = 2 * box->frameWidth();
    box->setFixedSize(20 * zero_width(box) + frame, row_height + frame);
    return box;
}

// The start label, its pointer and presses handled by the launcher.
[[nodiscard]] PlayLabel *make_play_label(Launcher *launcher, QWidget *parent)
{
    auto *label = new PlayLabel(parent);
    QObject::connect(label, &PlayLabel::entered, parent, [launcher] { launcher->on_enter(nullptr); });
    QObject::connect(label, &PlayLabel::left, parent, [launcher] { launcher->on_leave(nullptr); });
    QObject::connect(label, &PlayLabel::pressed, parent, [launcher] { launcher->on_click(nullptr); });
    label->setText(QStringLiteral("WŁĄCZ"));
    label->setFont(ui_font(20, true));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(12 * zero_width(label), 2 * line_height(label));
    // Reached with Tab after "SETTINGS"; a pointer press leaves the focus where it is.
    label->setFocusPolicy(Qt::TabFocus);
    // The focus frame runs inside the edge, with red on both sides of it.
    label->setContentsMargins(FOCUS_FRAME_INSET, FOCUS_FRAME_INSET, FOCUS_FRAME_INSET, FOCUS_FRAME_INSET);
    label->setLineWidth(FOCUS_FRAME_WIDTH);
    return label;
}

// The launch sequence's reports are heard as well as shown.
void set_status(StatusLine *status_label, const QString &text)
{
    status_label->setText(text);
    announce_status(status_label, text);
}

// The window: its title, its icon and a row of the two panels.
[[nodiscard]] QHBoxLayout *build_window(Launcher &launcher)
{
    launcher.root = new QWidget;
    QWidget *root = launcher.root;
    root->setWindowTitle(QStringLiteral("Tarvik Launcher"));
    // An icon that cannot be read leaves the window system's default one.
    const QIcon icon(beside_launcher(QStringLiteral("data/tarvik.ico")));
    if (!icon.availableSizes().isEmpty())
        root->setWindowIcon(icon);
    root->setFixedSize(720, 400);
    auto *row = new QHBoxLayout(root);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}

// The left panel: the title, the version box, the status line and the theme switch.
void build_left_panel(Launcher &launcher, QHBoxLayout *row)
{
    auto *left = launcher.left = new QWidget(launcher.root);
    // The panel is as wide as its widest element, and widens with the status text.
    left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(left);
    auto *left_column = column(left);

    launcher.title = new QLabel(QStringLiteral("TARVIK LAUNCHER"), left);
    launcher.title->setFont(ui_font(16, true));
    stack(left_column, launcher.title, 15);

    launcher.subtitle = new QLabel(QStringLiteral("Wersja:"), left);
    launcher.subtitle->setFont(ui_font(12));
    stack(left_column, launcher.subtitle, 5);

    launcher.version_box = make_version_box(left, launcher.subtitle->text());
    stack(left_column, launcher.version_box, 5);

    auto *status_label = launcher.status_label = new StatusLine(left);
    status_label->setText(QStringLiteral("Gotowy"));
    status_label->setFont(ui_font(10));
    stack(left_column, status_label, 10);

    launcher.settings_btn = new QPushButton(QStringLiteral("SETTINGS"), left);
    QObject::connect(
        launcher.settings_btn, &QPushButton::clicked, launcher.root, [&launcher] { launcher.toggle_theme(); });
    stack(left_column, launcher.settings_btn, 10);
    left_column->addStretch(1);
}

// The right panel: the picture, the start label and the progress strip.
void build_right_panel(Launcher &launcher, QHBoxLayout *row)
{
    auto *right = launcher.right = new QWidget(launcher.root);
    row->addWidget(right, 1);
    auto *right_column = column(right);

    launcher.hero_img
        = read_picture(beside_launcher(QStringLiteral("data/hero.png")), launcher.root->devicePixelRatioF());
    auto *hero_label = launcher.hero_label = new QLabel(right);
    if (!launcher.hero_img.isNull()) {
        hero_label->setPixmap(launcher.hero_img);
        // A picture without a name is only "image" to a screen reader.
        hero_label->setAccessibleName(QStringLiteral("Grafika Tarvik"));
    } else {
        hero_label->setText(QStringLiteral("Brak hero.png"));
        hero_label->setFont(ui_font(14));
        launcher.hero_text = launcher.theme->value(QStringLiteral("text"));
    }
    stack(right_column, hero_label, 20);

    launcher.play_btn = make_play_label(&launcher, right);
    stack(right_column, launcher.play_btn, 10);
    right_column->addStretch(1);

    // Outside the layout: run_game places it over the other elements.
    auto *progress_bar = launcher.progress_bar = new QLabel(right);
    progress_bar->resize(zero_width(progress_bar), line_height(progress_bar));
    set_colours(progress_bar, launcher.theme->value(QStringLiteral("progress")));
    progress_bar->hide();
}

} // namespace

Launcher::Launcher()
{
    QAccessible::installFactory(launcher_accessible);
    QHBoxLayout *row = build_window(*this);
    build_left_panel(*this, row);
    build_right_panel(*this, row);
    // Stable names, which UI Automation hands on as the elements' AutomationId, by
    // which Windows' test and automation tools find them.
    const std::pair<QWidget *, const char *> named[]
        = { { left, "left" }, { right, "right" }, { title, "title" }, { subtitle, "subtitle" },
              { version_box, "version_box" }, { status_label, "status_label" }, { settings_btn, "settings_btn" },
              { hero_label, "hero_label" }, { play_btn, "play_btn" }, { progress_bar, "progress_bar" } };
    for (const auto &[widget, name] : named)
        widget->setObjectName(QLatin1StringView(name));
    // Every element but the progress strip takes its colours from the theme here.
    apply_theme();
}

Launcher::~Launcher()
{
    delete root.data();
}

void Launcher::toggle_theme()
{
    theme = *theme == LIGHT ? &DARK : &LIGHT;
    apply_theme();
    // The switch is seen at once; a screen reader's user hears which theme it is now.
    announce_status(status_label, *theme == LIGHT ? QStringLiteral("Motyw jasny.") : QStringLiteral("Motyw ciemny."));
}

void Launcher::apply_theme()
{
    const QString bg = theme->value(QStringLiteral("bg"));
    const QString panel = theme->value(QStringLiteral("panel"));
    const QString text = theme->value(QStringLiteral("text"));
    set_colours(root, bg);
    set_colours(left, panel);
    set_colours(right, bg);
    set_colours(title, panel, text);
    set_colours(subtitle, panel, text);
    set_list_colours(version_box, bg, text);
    set_colours(status_label, panel, text);
    set_button_colours(settings_btn, panel, text);
    set_colours(play_btn, theme->value(QStringLiteral("button")), PLAY_TEXT_COLOUR);
    set_colours(hero_label, bg, hero_text);
}

void Launcher::on_enter(QEvent *)
{
    set_colours(play_btn, theme->value(QStringLiteral("button_hover")), PLAY_TEXT_COLOUR);
}

void Launcher::on_leave(QEvent *)
{
    set_colours(play_btn, theme->value(QStringLiteral("button")), PLAY_TEXT_COLOUR);
}

void Launcher::on_click(QEvent *)
{
    run_game();
}

void Launcher::run_game()
{
    if (launching)
        return;
    const QString program = beside_launcher(EXE_FILE);
    // QFileInfo follows links: a dangling link or a directory is no program file.
    if (!QFileInfo(program).isFile()) {
        set_status(status_label, QStringLiteral("❌ Nie znaleziono tarvik.exe"));
        return;
    }
    launching = true;
    set_status(status_label, QStringLiteral("▶ Uruchamianie..."));
    progress_bar->move(STRIP_X, STRIP_Y);
    progress_bar->raise();
    progress_bar->show();
    const int zero = zero_width(progress_bar);
    const bool shown = root->isVisible();
    for (int i = 1; i <= ANIMATION_STEPS; ++i) {
        progress_bar->resize(2 * i * zero, progress_bar->height());
        QApplication::processEvents();
        // Closing the window ends the sequence, and nothing is started.
        if (!root || (shown && !root->isVisible())) {
            if (root)
                progress_bar->hide();
            launching = false;
            return;
        }
        root->repaint();
        QThread::msleep(STEP_PAUSE_MS);
    }

    if (const std::optional<QString> error = start_program(program))
        set_status(status_label, QStringLiteral("❌ Błąd: ") + *error);
    else
        set_status(status_label, QStringLiteral("✔ ") + TARVIK_VERSION_NAME + QStringLiteral(" uruchomiona"));
    progress_bar->hide();
    launching = false;
}
