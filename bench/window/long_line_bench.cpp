// One long line without a space in the cipher window, against its floor: a bare text
// area of the same size that wraps at any character. Two steps: the text put into
// "Wejście:" as a paste puts it, then "Szyfruj / Odszyfruj" filling "Wyjście:"; each
// step ends when the area's layout is done and its visible part painted.

#include "bench/bench_time.h"
#include "bench/window/shown_window.h"
#include "common/area_text.h"
#include "window/tarvik_gui.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>

#include <cstdio>

namespace {

constexpr qsizetype SIZES[] = { 50'000, 200'000, 1'000'000 };
// Qt's own layout of a long line costs time quadratic in its length: these sizes only.
constexpr qsizetype BEFORE_SIZES[] = { 50'000, 200'000 };
constexpr int REPETITIONS = 5;

// Capital letters A-Z in random order, as a cipher text without spaces looks.
QString make_line(qsizetype size)
{
    QRandomGenerator random(20240101);
    QString text(size, Qt::Uninitialized);
    for (QChar &c : text)
        c = QChar(char16_t(u'A' + random.bounded(26)));
    return text;
}

// Makes the area lay out what it shows and paint it, as the event loop does after a change.
void show_laid_out(QPlainTextEdit *area)
{
    QApplication::processEvents();
    area->document()->documentLayout()->blockBoundingRect(area->cursorForPosition(QPoint(0, 0)).block());
    area->viewport()->repaint();
}

// A bare area of the given size, shown, without scroll bars, as the window's areas are.
void set_up_bare(QPlainTextEdit &area, QSize size, QTextOption::WrapMode mode)
{
    area.setWordWrapMode(mode);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setFixedSize(size);
    area.show();
    QApplication::processEvents();
}

struct Step
{
    double window_ms;
    double floor_ms;
};

void print_step(const char *name, const Step &step)
{
    std::printf("  window %9.2f ms   floor %9.2f ms   ratio %.2f   %s\n", step.window_ms, step.floor_ms,
        step.window_ms / step.floor_ms, name);
}

} // namespace

int main(int argc, char *argv[])
{
    default_to_offscreen();
    QApplication app(argc, argv);
    ShownCipherWindow window;
    TarvikGUI &gui = window.gui;
    QPlainTextEdit floor_area;
    set_up_bare(floor_area, gui.text_in->size(), QTextOption::WrapAnywhere);

    std::printf("platform %s; best of %d; floor: a bare area of the same size wrapping at any character\n",
        qPrintable(QApplication::platformName()), REPETITIONS);
    for (const qsizetype size : SIZES) {
        const QString line = make_line(size);
        const auto clear = [](QPlainTextEdit *area) {
            return [area] {
                area->clear();
                QApplication::processEvents();
            };
        };

        Step paste;
        paste.window_ms = best_ms(REPETITIONS, clear(gui.text_in), [&] {
            gui.text_in->insertPlainText(line);
            show_laid_out(gui.text_in);
        });
        paste.floor_ms = best_ms(REPETITIONS, clear(&floor_area), [&] {
            floor_area.insertPlainText(line);
            show_laid_out(&floor_area);
        });

        gui.text_in->setPlainText(line);
        gui.btn_encrypt->click();
        const QString result = area_text(gui.text_out);
        if (result.size() != size) {
            std::fprintf(stderr, "unexpected output size %lld\n", static_cast<long long>(result.size()));
            return 1;
        }
        Step encrypt;
        encrypt.window_ms = best_ms(REPETITIONS, clear(gui.text_out), [&] {
            gui.btn_encrypt->click();
            show_laid_out(gui.text_out);
        });
        encrypt.floor_ms = best_ms(REPETITIONS, clear(&floor_area), [&] {
            floor_area.setPlainText(result);
            show_laid_out(&floor_area);
        });

        std::printf("%lld characters, one line without a space:\n", static_cast<long long>(size));
        print_step("paste into \"Wejście:\"", paste);
        print_step("\"Szyfruj / Odszyfruj\"", encrypt);
    }

    // The areas before: Qt's own layout with its default wrap, once for each size.
    QPlainTextEdit before;
    set_up_bare(before, gui.text_in->size(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::printf("before, a bare area with Qt's default wrap (one run):\n");
    for (const qsizetype size : BEFORE_SIZES) {
        const QString line = make_line(size);
        const auto clear = [&] {
            before.clear();
            QApplication::processEvents();
        };
        const double paste_ms = best_ms(1, clear, [&] {
            before.insertPlainText(line);
            show_laid_out(&before);
        });
        const double set_ms = best_ms(1, clear, [&] {
            before.setPlainText(line);
            show_laid_out(&before);
        });
        std::printf("  %7lld characters: paste %9.2f ms, set as output %9.2f ms\n", static_cast<long long>(size),
            paste_ms, set_ms);
    }
    return 0;
}
