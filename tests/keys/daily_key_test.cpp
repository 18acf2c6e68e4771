/*
 * Draws daily keys from the real generator and checks them first one by one, then in bulk. The
 * first test looks at the shape of each key, then passes it through the plugboard parser, the key
 * text reader and the check of the setting fields, which must all agree with what was drawn. The
 * second test looks only at frequencies: it counts rotors and letters by place and measures how
 * far the counts stray from an even spread. The tests share no state and draw their own keys.
 */
#include "engine/plugboard.h"
#include "engine/rotor.h"
#include "engine/text.h"
#include "keys/daily_key.h"
#include "keys/key_text.h"
#include "keys/setting.h"

#include <QDate>
#include <QSet>
#include <QTest>

#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Upper 1e-9 quantiles of the chi-square distribution, by degrees of freedom
// (regularised upper incomplete gamma Q(df/2, x/2) = 1e-9, solved numerically).
// A fair generator exceeds one of them about once in a billion runs.
constexpr double CHI_SQUARE_4 = 47.88;
// 26 letters leave 25 degrees of freedom, since the last count follows from the others and the
// total.
constexpr double CHI_SQUARE_25 = 92.78;
// Three different rotors out of five can be ordered in 5 * 4 * 3 = 60 ways.
constexpr double CHI_SQUARE_59 = 148.94;

// Pearson's statistic of counts against equal expected counts.
double chi_square(const std::vector<int> &counts)
{
    // Summed as a double, so that the division below keeps its fraction. Counts of 8 and 12 expect
    // 10 each and give 4/10 + 4/10 = 0.8. Counts that are all zero give NaN, which fails the
    // callers' "less than" comparison.
    double total = 0;
    for (const int count : counts)
        total += count;
    const double expected = total / counts.size();
    double sum = 0;
    for (const int count : counts)
        sum += (count - expected) * (count - expected) / expected;
    return sum;
}

} // namespace

class DailyKeyTest : public QObject
{
    Q_OBJECT

private slots:
    void keys_are_well_formed();
    void draws_are_uniform();
};

void DailyKeyTest::keys_are_well_formed()
{
    const QStringList names = ROTORS.keys();
    QSet<QString> key_texts;
    const int draws = 2000;
    for (int draw = 0; draw < draws; ++draw) {
        const QDate date_before = QDate::currentDate();
        const DailyKey key = generate_daily_key();
        const QDate date_after = QDate::currentDate();
        const MachineSetting &setting = key.setting;

        QCOMPARE(setting.rotor_order.size(), 3);
        for (const QString &name : setting.rotor_order)
            QVERIFY2(names.contains(name), qPrintable(name));
        // A set drops duplicates, so three names left means that no rotor is used twice.
        QCOMPARE(QSet<QString>(setting.rotor_order.begin(), setting.rotor_order.end()).size(), 3);

        QCOMPARE(setting.positions.size(), 3);
        for (const QString &letter : setting.positions)
            QVERIFY2(letter.size() == 1 && ALPHABET.contains(letter), qPrintable(letter));

        // Six pairs of two letters with five spaces between them: 6 * 2 + 5 = 17.
        QCOMPARE(setting.plugboard_str.size(), 17);
        const QStringList pairs = split_text(setting.plugboard_str);
        QCOMPARE(pairs.size(), 6);
        // Joined again, the pairs match only if single spaces part them and none stands at either
        // end.
        QCOMPARE(pairs.join(u' '), setting.plugboard_str);
        QSet<QChar> plugged;
        for (const QString &pair : pairs) {
            QCOMPARE(pair.size(), 2);
            QVERIFY2(ALPHABET.contains(pair.at(0)) && ALPHABET.contains(pair.at(1)), qPrintable(pair));
            plugged << pair.at(0) << pair.at(1);
        }
        // A letter used in two pairs, or paired with itself, would leave fewer than twelve.
        QCOMPARE(plugged.size(), 12);
        const PlugboardMap plugboard = parse_plugboard(setting.plugboard_str);
        QCOMPARE(plugboard.size(), std::size_t(12));
        for (const QString &pair : pairs) {
            const char32_t a = pair.at(0).unicode();
            const char32_t b = pair.at(1).unicode();
            // The map must hold each pair in both directions, which is why six pairs make twelve
            // entries. The count comes first because at() throws for a missing letter.
            QVERIFY2(plugboard.count(a) && plugboard.at(a) == b, qPrintable(pair));
            QVERIFY2(plugboard.count(b) && plugboard.at(b) == a, qPrintable(pair));
        }

        // The date is taken after the draws; a call across midnight may carry either date.
        QVERIFY2(key.key_text == key_to_text(date_before, setting) || key.key_text == key_to_text(date_after, setting),
            qPrintable(key.key_text));
        const RawKey read_back = key_from_text(key.key_text);
        // The reader may find no rotors or positions, so each optional is checked before it is
        // dereferenced; a failed QVERIFY returns from the test.
        QVERIFY(read_back.rotor_order.has_value());
        QCOMPARE(*read_back.rotor_order, setting.rotor_order);
        QVERIFY(read_back.positions.has_value());
        QCOMPARE(*read_back.positions, setting.positions);
        QCOMPARE(read_back.plugboard_str, setting.plugboard_str);

        // Put into the fields, the drawn setting passes the check unchanged.
        const SettingCheck check = check_setting(setting.rotor_order.at(0), setting.rotor_order.at(1),
            setting.rotor_order.at(2), setting.positions.join(u' '), setting.plugboard_str);
        QVERIFY2(check.ok, qPrintable(check.error));
        QCOMPARE(check.setting.rotor_order, setting.rotor_order);
        QCOMPARE(check.setting.positions, setting.positions);
        QCOMPARE(check.setting.plugboard_str, setting.plugboard_str);

        key_texts.insert(key.key_text);
    }
    // Among some 10^21 possible settings, a repeat within a few thousand draws means a repeating source.
    QCOMPARE(key_texts.size(), draws);
}

void DailyKeyTest::draws_are_uniform()
{
    const QStringList names = ROTORS.keys();
    // The vector sizes and the base 5 used below hold only for five rotors.
    QCOMPARE(names.size(), 5);
    const int draws = 30000;

    std::array<std::vector<int>, 3> rotor_by_place;
    rotor_by_place.fill(std::vector<int>(5));
    std::vector<int> rotor_triples(125);
    std::array<std::vector<int>, 3> letter_by_place;
    letter_by_place.fill(std::vector<int>(26));
    std::array<std::vector<int>, 12> letter_by_plug;
    letter_by_plug.fill(std::vector<int>(26));

    for (int draw = 0; draw < draws; ++draw) {
        const DailyKey key = generate_daily_key();
        int triple = 0;
        for (int place = 0; place < 3; ++place) {
            const auto name = names.indexOf(key.setting.rotor_order.at(place));
            ++rotor_by_place[place][name];
            // The three places are read as digits in base 5: rotors 2, 0 and 4 give ((2 * 5) + 0)
            // * 5 + 4 = 54, and the highest index is 124.
            triple = triple * 5 + name;
            ++letter_by_place[place][ALPHABET.indexOf(key.setting.positions.at(place))];
        }
        ++rotor_triples[triple];
        // Without the spaces the twelve letters stand at indexes 0 to 11. Counting each place
        // apart shows a bias that the total would hide, such as pairs drawn fairly but then
        // sorted.
        const QString letters = QString(key.setting.plugboard_str).remove(u' ');
        for (int plug = 0; plug < 12; ++plug)
            ++letter_by_plug[plug][ALPHABET.indexOf(letters.at(plug))];
    }

    for (int place = 0; place < 3; ++place) {
        const double rotor_stat = chi_square(rotor_by_place[place]);
        QVERIFY2(rotor_stat < CHI_SQUARE_4, qPrintable(u"rotor place %1: %2"_s.arg(place).arg(rotor_stat)));
        const double letter_stat = chi_square(letter_by_place[place]);
        QVERIFY2(letter_stat < CHI_SQUARE_25, qPrintable(u"start letter %1: %2"_s.arg(place).arg(letter_stat)));
    }

    // Only the 60 triples of three different names can occur; each must be equally likely.
    std::vector<int> ordered_triples;
    // The other 65 cells must be left out: over all 125 cells the expected count would be 240
    // instead of 500, and the empty cells alone would add 65 * 240 = 15600 to the statistic.
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            for (int c = 0; c < 5; ++c)
                if (a != b && b != c && a != c)
                    ordered_triples.push_back(rotor_triples[(a * 5 + b) * 5 + c]);
    const double triple_stat = chi_square(ordered_triples);
    QVERIFY2(triple_stat < CHI_SQUARE_59, qPrintable(u"rotor triples: %1"_s.arg(triple_stat)));

    for (int plug = 0; plug < 12; ++plug) {
        const double plug_stat = chi_square(letter_by_plug[plug]);
        QVERIFY2(plug_stat < CHI_SQUARE_25, qPrintable(u"plugboard letter %1: %2"_s.arg(plug).arg(plug_stat)));
    }
}

QTEST_GUILESS_MAIN(DailyKeyTest)
#include "daily_key_test.moc"
