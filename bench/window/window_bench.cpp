// The encrypt action against its floor: the window's own reading of the input area
// and writing of the output area, with the same one-million-character text.

#include "bench/bench_time.h"
#include "bench/window/shown_window.h"
#include "common/area_text.h"
#include "engine/tarvik.h"
#include "window/tarvik_gui.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QWidget>

#include <cstdio>

namespace {

constexpr qsizetype INPUT_SIZE = 1000 * 1000;
constexpr int REPETITIONS = 7;

// Mixed letters, blanks, line breaks and Polish letters, in words of 1 to 10 characters.
QString make_input()
{
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    QRandomGenerator random(20240101);
    QString text;
    text.reserve(INPUT_SIZE);
    while (text.size() < INPUT_SIZE) {
        const int word = 1 + random.bounded(10);
        for (int i = 0; i < word && text.size() < INPUT_SIZE; ++i)
            text.append(letters.at(random.bounded(int(letters.size()))));
        if (text.size() < INPUT_SIZE)
            text.append(random.bounded(8) == 0 ? u'\n' : u' ');
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    default_to_offscreen();
    QApplication app(argc, argv);
    ShownCipherWindow window;
    TarvikGUI &gui = window.gui;

    gui.text_in->setPlainText(make_input());
    gui.btn_encrypt->click();
    const QString result = area_text(gui.text_out);
    if (result.size() != INPUT_SIZE) {
        std::fprintf(stderr, "unexpected output size %lld\n", static_cast<long long>(result.size()));
        return 1;
    }

    const auto clear_output = [&] {
        gui.text_out->setPlainText(QString());
        QApplication::processEvents();
    };
    const double action = best_ms(REPETITIONS, clear_output, [&] { gui.btn_encrypt->click(); });
    if (area_text(gui.text_out) != result) {
        std::fprintf(stderr, "the action gave a different result\n");
        return 1;
    }
    // Everything the action does with the widgets, without the setting check and the machine.
    qsizetype read_size = 0;
    const double floor = best_ms(REPETITIONS, clear_output, [&] {
        read_size += without_trailing_line_feeds(area_text(gui.text_in)).size();
        gui.text_out->setPlainText(result);
    });

    // Where the time goes: the parts of the action one by one.
    QString input;
    const double reading = best_ms(
        REPETITIONS, [] {}, [&] { input = without_trailing_line_feeds(area_text(gui.text_in)); });
    const MachineSetting setting = gui.get_config().setting;
    const double machine = best_ms(
        REPETITIONS, [] {},
        [&] {
            Tarvik tarvik(setting.rotor_order, setting.positions, REFLECTOR, setting.plugboard_str);
            read_size += tarvik.encrypt(input).size();
        });
    const double writing = best_ms(REPETITIONS, clear_output, [&] { gui.text_out->setPlainText(result); });

    std::printf("input: %lld characters, best of %d\n", static_cast<long long>(INPUT_SIZE), REPETITIONS);
    std::printf("encrypt action (press to output): %8.2f ms\n", action);
    std::printf("floor (read input, set output):   %8.2f ms\n", floor);
    std::printf("ratio: %.3f (target: at most 1.5)\n", action / floor);
    std::printf("parts: reading %.2f ms, machine %.2f ms, writing %.2f ms (%lld)\n", reading, machine, writing,
        static_cast<long long>(read_size % 2));
    return 0;
}
