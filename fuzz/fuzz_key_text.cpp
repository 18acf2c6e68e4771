#include "fuzz/fuzz_check.h"

#include "engine/text.h"
#include "keys/key_text.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const QDate FIRST_DAY(1, 1, 1);
const QDate LAST_DAY(9999, 12, 31);

// White space lies wholly in the BMP, so testing unit by unit finds all of it.
[[nodiscard]] bool holds_white_space(const QString &s)
{
    return std::any_of(s.cbegin(), s.cend(), [](const QChar c) { return is_white_space(c.unicode()); });
}

// The characters that end a line of a key text, one by one (CR LF is a CR and an LF).
constexpr std::array<char16_t, 10> LINE_ENDS = {
    u'\n', // LF
    u'\v', // VT
    u'\f', // FF
    u'\r', // CR
    u'\u001C', // FS
    u'\u001D', // GS
    u'\u001E', // RS
    u'\u0085', // NEL
    u'\u2028', // LS
    u'\u2029', // PS
};

[[nodiscard]] bool ends_line(const QChar c)
{
    return std::find(LINE_ENDS.cbegin(), LINE_ENDS.cend(), c.unicode()) != LINE_ENDS.cend();
}

[[nodiscard]] bool holds_line_end(const QString &s)
{
    return std::any_of(s.cbegin(), s.cend(), ends_line);
}

[[nodiscard]] bool same_key(const RawKey &a, const RawKey &b)
{
    return a.rotor_order == b.rotor_order && a.positions == b.positions && a.plugboard_str == b.plugboard_str;
}

void check_words(const std::optional<QStringList> &words)
{
    if (!words)
        return;
    for (const QString &word : *words) {
        require(!word.isEmpty(), "a word read from a key text is not empty");
        require(!holds_white_space(word), "a word read from a key text holds no white space");
    }
}

// Whatever the text, the reader's result is a setting the writer can write and the
// reader reads back unchanged.
void check_reader(const QString &text)
{
    const RawKey key = key_from_text(text);
    check_words(key.rotor_order);
    check_words(key.positions);
    require(trim_text(key.plugboard_str) == key.plugboard_str, "the plugboard text read is trimmed");
    require(!holds_line_end(key.plugboard_str), "the plugboard text read holds no line end");
    require(
        key.plugboard_str.isEmpty() || text.contains(key.plugboard_str), "the plugboard text read stands in the text");
    if (key.rotor_order && key.positions) {
        const QString rewritten = key_to_text(LAST_DAY, { *key.rotor_order, *key.positions, key.plugboard_str });
        require(same_key(key_from_text(rewritten), key), "a setting read from any text reads back from its key text");
    }
}

[[nodiscard]] QString fuzzed_text(FuzzedDataProvider &in)
{
    const bool as_utf16 = in.ConsumeBool();
    const std::string bytes = in.ConsumeRandomLengthString(48);
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
    return as_utf16 ? text_from_utf16(data, bytes.size()) : text_from_utf8(data, bytes.size());
}

[[nodiscard]] QStringList fuzzed_words(FuzzedDataProvider &in)
{
    QStringList words;
    const int count = in.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < count; ++i) {
        QString word = fuzzed_text(in);
        word.removeIf([](const QChar c) { return is_white_space(c.unicode()); });
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

// A key text written from words without white space and a trimmed plugboard text
// without line ends reads back to exactly that setting.
void check_round_trip(const std::uint8_t *data, const std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const QDate date = QDate::fromJulianDay(in.ConsumeIntegralInRange(FIRST_DAY.toJulianDay(), LAST_DAY.toJulianDay()));
    const QStringList rotor_order = fuzzed_words(in);
    const QStringList positions = fuzzed_words(in);
    QString plugboard = fuzzed_text(in);
    plugboard.removeIf(ends_line);
    const QString plugboard_str = trim_text(plugboard);

    const RawKey key = key_from_text(key_to_text(date, { rotor_order, positions, plugboard_str }));
    require(key.rotor_order == rotor_order, "the rotor names read back");
    require(key.positions == positions, "the start letters read back");
    require(key.plugboard_str == plugboard_str, "the plugboard text reads back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, const std::size_t size)
{
    check_reader(text_from_utf8(data, size));
    check_reader(text_from_utf16(data, size));
    check_round_trip(data, size);
    return 0;
}
