// Every text query that a screen reader's bridge makes, asked in the process of every
// object with a text interface in the cipher window, its daily key window, a key
// dialog and the launcher: for each offset from -1 to one past the end, the text at,
// before and after it for each boundary, the attribute run, the character and its
// rectangle, the caret and a selection; in fields that hold ordinary, empty and Polish
// texts and one with an emoji, all counted in characters (code points). A query that
// does not answer within a few seconds ends the program with its name.
#include "support/cipher_window.h"
#include "support/no_window_left.h"
#include "support/work_folder.h"

#include "launcher/launcher.h"
#include "window/tarvik_gui.h"

#include <QAccessible>
#include <QFileDialog>
#include <QList>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

// Counted from the last call of asking(). The watching thread looks every 200 ms, so a stuck query
// ends the program after 5 to about 5.2 seconds.
constexpr auto QUERY_LIMIT = std::chrono::seconds(5);

// Ends the program when the query last named has not answered within QUERY_LIMIT: a
// query that loops for ever fails, with its name, instead of leaving the test stuck.
class Watchdog
{
public:
    Watchdog()
        : thread([this] { watch(); })
    {
    }

    // Sets done under the mutex, so that watch() cannot miss it between its test and its wait. The
    // lock is given back before join(): watch() needs the mutex to leave its wait, and joining
    // with it held would never end.
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        woken.notify_all();
        thread.join();
    }

    // The thread holds this object's address, so a copy would have no thread of its own to watch
    // its question.
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // Called just before a query, never after it: it names the query and starts its time afresh.
    // An empty text means that nothing is being asked, and the watch rests until the next name.
    void asking(const QString &what)
    {
        const std::lock_guard lock(mutex);
        question = what.toStdString();
        since = std::chrono::steady_clock::now();
    }

private:
    // Runs in the watching thread. The mutex is held throughout except inside wait_for, so
    // question and since are read as one pair and never half changed by asking().
    void watch()
    {
        std::unique_lock lock(mutex);
        while (!done) {
            // The time limit of the wait is what makes the check happen at all: asking() wakes
            // nobody, only the destructor does.
            woken.wait_for(lock, std::chrono::milliseconds(200));
            if (!done && !question.empty() && std::chrono::steady_clock::now() - since > QUERY_LIMIT) {
                std::fprintf(stderr, "FAIL: no answer within %lld s to %s: the query hangs\n",
                    static_cast<long long>(QUERY_LIMIT.count()), question.c_str());
                std::fflush(stderr);
                // The test's thread is stuck inside the query and cannot be made to return, so the
                // whole process ends. The message is flushed first because abort() need not write
                // out buffered output.
                std::abort();
            }
        }
    }

    std::mutex mutex;
    std::condition_variable woken;
    bool done = false;
    std::string question;
    std::chrono::steady_clock::time_point since;
    // Declared last: members are initialised in this order, and watch() may use the mutex, the
    // condition and the question as soon as the thread starts.
    std::thread thread;
};

// The texts put into every editable field; the text areas also take the last one.
const QStringList TEXTS = { QStringLiteral("Q E V"), QString(), QStringLiteral("A A A"),
    QStringLiteral("Zażółć gęślą jaźń. Druga!"), QStringLiteral("A\U0001F600B C") };
// Adds what a single line cannot hold: line breaks, an empty paragraph and a break at the very
// end. Its emoji is one code point but two UTF-16 units, so each offset behind it differs between
// the two ways of counting.
const QString AREA_TEXT = QStringLiteral("Wiersz pierwszy.\nZażółć \U0001F600 gęślą\n\njaźń\n");

// Failure messages name a boundary by its number in Qt's enumeration.
constexpr QAccessible::TextBoundaryType BOUNDARIES[] = { QAccessible::CharBoundary, QAccessible::WordBoundary,
    QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary };

// A text in code points, as a screen reader counts it.
struct Characters
{
    QList<uint> points;

    [[nodiscard]] int size() const { return int(points.size()); }
    // Takes an end, not a length as QString::mid does, and the end is left out: in "A\U0001F600B
    // C" mid(1, 2) is the emoji alone and mid(2, 5) is "B C".
    [[nodiscard]] QString mid(int start, int end) const
    {
        const QList<uint> part = points.mid(start, end - start);
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(part.constData()), part.size());
    }
};

// Offsets in code points, from start up to but not including end; equal ends are an empty range,
// which is still an answer, unlike no range at all.
struct Range
{
    int start;
    int end;
};

enum class Scene { cipher_window, daily_key_window, key_dialog, launcher };

// Walks the tree depth first, a parent before its children, and appends to what is already found.
// A child may be null, which ends that branch. The interfaces belong to Qt's accessibility cache
// and are not deleted here.
void text_objects(QAccessibleInterface *iface, QList<QAccessibleInterface *> &found)
{
    if (iface == nullptr)
        return;
    if (iface->textInterface() != nullptr)
        found.append(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        text_objects(iface->child(i), found);
}

// Asks every query of the interface that holds the text, and returns what did not hold.
class Checker
{
public:
    // The interface must have a text interface, and the text must already be in the field: it is
    // the expectation that every answer is measured against.
    Checker(Watchdog &watchdog, QAccessibleInterface *iface, const QString &text)
        : watchdog(watchdog)
        , iface(iface)
        , text_iface(iface->textInterface())
        , text(text)
        , characters { text.toUcs4() }
    {
    }

    // Failures are gathered instead of ending the test at the first, so one run shows all the
    // offsets and boundaries that went wrong.
    QStringList problems;

    void check()
    {
        const int length = characters.size();
        ask(QStringLiteral("characterCount"));
        // With another content or count than expected every later offset would be measured against
        // the wrong text, so one failure stands for them all.
        if (text_iface->characterCount() != length || text_iface->text(0, length) != text) {
            fail(QStringLiteral("holds %1 in %2 characters")
                     .arg(text_iface->text(0, length))
                     .arg(text_iface->characterCount()));
            return;
        }
        // For "Q E V", five characters long, this asks the offsets -1 to 6.
        for (int offset = -1; offset <= length + 1; ++offset)
            check_offset(offset);
        // The caret and the selection are tried only where the user can type. The caret may also
        // stand behind the last character, hence the offset equal to length.
        if (iface->state().editable && !iface->state().readOnly) {
            for (int offset = 0; offset <= length; ++offset) {
                ask(QStringLiteral("setCursorPosition(%1)").arg(offset));
                text_iface->setCursorPosition(offset);
                if (text_iface->cursorPosition() != offset)
                    fail(QStringLiteral("the caret set to %1 is at %2").arg(offset).arg(text_iface->cursorPosition()));
            }
            // The selection runs from 1 to the end, so it needs two characters to hold at least
            // one; for "Q E V" it is 1..5. Starting at 1 tells a real answer from the zeros that
            // start and end begin with.
            if (length >= 2) {
                ask(QStringLiteral("setSelection"));
                text_iface->setSelection(0, 1, length);
                int start = 0;
                int end = 0;
                text_iface->selection(0, &start, &end);
                if (start != 1 || end != length)
                    fail(QStringLiteral("the selection 1..%1 reads %2..%3").arg(length).arg(start).arg(end));
                // Leaves no selection behind for the next text put into the same field.
                text_iface->removeSelection(0);
            }
        }
    }

private:
    void ask(const QString &what) { watchdog.asking(QStringLiteral("%1 on %2").arg(what, label())); }

    [[nodiscard]] QString label() const
    {
        return QStringLiteral("\"%1\" holding \"%2\"").arg(iface->text(QAccessible::Name), text);
    }

    void fail(const QString &what) { problems.append(QStringLiteral("%1: %2").arg(label(), what)); }

    // The range of an answer: none (both ends -1), or one whose text is the answer.
    std::optional<Range> range(const QString &what, const QString &answer, int start, int end)
    {
        // No range is a proper answer, for instance where nothing comes before the first
        // character, but then the text must be empty too.
        if (start == -1 && end == -1) {
            if (!answer.isEmpty())
                fail(QStringLiteral("%1 answered \"%2\" for no range").arg(what, answer));
            return std::nullopt;
        }
        // The limits are tested before the text, so mid() is only called with ends that lie within
        // the characters. An answer "E" at 2..3 of "Q E V" passes, "E " at 2..3 does not.
        if (start < 0 || start > end || end > characters.size() || answer != characters.mid(start, end)) {
            fail(QStringLiteral("%1 answered \"%2\" at %3..%4").arg(what, answer).arg(start).arg(end));
            // Returns none after a failure as well, so that the callers' comparisons of
            // neighbouring ranges skip a range already reported.
            return std::nullopt;
        }
        return Range { start, end };
    }

    void check_offset(int offset)
    {
        const int length = characters.size();
        // Offset -1 stands for the end of the text: with five characters it is judged as offset 5.
        // The query itself still gets -1.
        const int at = offset == -1 ? length : offset;
        ask(QStringLiteral("text(%1, %2)").arg(offset).arg(offset + 1));
        const QString piece = text_iface->text(offset, offset + 1);
        // Outside the text the call only has to return; what it answers there is not judged.
        if (offset >= 0 && offset < length && piece != characters.mid(offset, offset + 1))
            fail(QStringLiteral("text(%1, %2) is \"%3\"").arg(offset).arg(offset + 1).arg(piece));
        for (const QAccessible::TextBoundaryType boundary : BOUNDARIES) {
            const QString name = QStringLiteral("boundary %1 at offset %2").arg(int(boundary)).arg(offset);
            int start = 0;
            int end = 0;
            ask(QStringLiteral("textAtOffset, ") + name);
            const QString item = text_iface->textAtOffset(offset, boundary, &start, &end);
            const std::optional<Range> item_range = range(QStringLiteral("textAtOffset, ") + name, item, start, end);
            // An empty text and the offset one past the end have no item that must hold them, so
            // there only the general rules of range() apply.
            if (at >= 0 && at <= length && length > 0) {
                // The item must hold the character at the offset. In "Q E V" at offset 1 the
                // character 1..2 passes, but 0..1 fails, since its end belongs to the next item.
                // At the end of the text, offset 5, there is no next character, so 4..5 and 5..5
                // both pass.
                if (!item_range || item_range->start > at || item_range->end < at
                    || (at < length && item_range->end == at))
                    fail(QStringLiteral("textAtOffset, %1: %2..%3").arg(name).arg(start).arg(end));
            }
            ask(QStringLiteral("textBeforeOffset, ") + name);
            const QString before = text_iface->textBeforeOffset(offset, boundary, &start, &end);
            const std::optional<Range> before_range
                = range(QStringLiteral("textBeforeOffset, ") + name, before, start, end);
            // The item before may touch the one at the offset but not overlap it; a gap between
            // them is allowed. The same holds, mirrored, for the item after.
            if (before_range && item_range && before_range->end > item_range->start)
                fail(QStringLiteral("textBeforeOffset, %1 ends at %2").arg(name).arg(before_range->end));
            ask(QStringLiteral("textAfterOffset, ") + name);
            const QString after = text_iface->textAfterOffset(offset, boundary, &start, &end);
            const std::optional<Range> after_range
                = range(QStringLiteral("textAfterOffset, ") + name, after, start, end);
            if (after_range && item_range && after_range->start < item_range->end)
                fail(QStringLiteral("textAfterOffset, %1 starts at %2").arg(name).arg(after_range->start));
        }
        int start = 0;
        int end = 0;
        ask(QStringLiteral("attributes(%1)").arg(offset));
        text_iface->attributes(offset, &start, &end);
        // Inside the text the run must go beyond the offset, as it covers that character; at the
        // end of the text it may stop there. With five characters, 0..5 is right for offset 4 and
        // for offset 5, while 0..4 is wrong for both.
        if ((at >= 0 && at < length && (start > at || end <= at))
            || (at == length && length > 0 && (start > at || end < at)))
            fail(QStringLiteral("the attribute run at %1 is %2..%3").arg(offset).arg(start).arg(end));
        ask(QStringLiteral("characterRect(%1)").arg(offset));
        const QRect rect = text_iface->characterRect(offset);
        // Relies on each object found being a widget; the cast does not check it.
        auto *widget = static_cast<QWidget *>(iface->object());
        // A line break has no width of its own and a hidden widget no place on the screen, so
        // their rectangles are asked for but not judged.
        if (offset >= 0 && offset < length && widget->isVisible() && piece != u"\n") {
            if (rect.width() <= 0) {
                fail(QStringLiteral("character %1 has the rectangle %2, %3 %4x%5")
                         .arg(offset)
                         .arg(rect.x())
                         .arg(rect.y())
                         .arg(rect.width())
                         .arg(rect.height()));
                return;
            }
            // A character scrolled out of the field has no point in it.
            const QPoint point(rect.left() + rect.width() / 4, rect.center().y());
            // The rectangle is in screen coordinates, so the point is mapped back to the widget.
            // It lies a quarter into the character, nearer to its start than to the next one's: 2
            // pixels in for a width of 8.
            if (!widget->rect().contains(widget->mapFromGlobal(point)))
                return;
            ask(QStringLiteral("offsetAtPoint(%1)").arg(offset));
            if (text_iface->offsetAtPoint(point) != offset)
                fail(QStringLiteral("the point of character %1 is offset %2")
                         .arg(offset)
                         .arg(text_iface->offsetAtPoint(point)));
        }
    }

    Watchdog &watchdog;
    QAccessibleInterface *iface;
    QAccessibleTextInterface *text_iface;
    QString text;
    Characters characters;
};

} // namespace

// Stands outside the unnamed namespace because the macro specialises a template of Qt's; the
// test's data table needs it to carry a Scene.
Q_DECLARE_METATYPE(Scene)

class AccessibleTextTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    // The names are labels that must be among the objects found; an empty list asks for none in
    // particular.
    void every_text_query_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QStringList>("names");
        QTest::addRow("cipher window") << Scene::cipher_window
                                       << QStringList { QStringLiteral("Rotor 1 (lewy):"),
                                              QStringLiteral("Pozycje (np. A B C):"),
                                              QStringLiteral("Plugboard (np. AB CD EF):"), QStringLiteral("Wejście:"),
                                              QStringLiteral("Wyjście:") };
        QTest::addRow("daily key window") << Scene::daily_key_window << QStringList();
        QTest::addRow("key dialog") << Scene::key_dialog << QStringList();
        QTest::addRow("launcher") << Scene::launcher << QStringList();
    }

    void every_text_query()
    {
        QFETCH(Scene, scene);
        QFETCH(QStringList, names);
        WorkFolder folder;
        std::optional<CipherWindow> window;
        std::optional<Launcher> launcher;
        // Declared after window so that it is destroyed first: the dialog is a child of the
        // window's root, which would otherwise delete it before this pointer does.
        std::unique_ptr<QFileDialog> dialog;
        QWidget *top = nullptr;
        if (scene == Scene::launcher) {
            launcher.emplace();
            launcher->root->show();
            top = launcher->root;
        } else {
            window.emplace();
            window->root.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window->root));
            top = &window->root;
        }
        if (scene == Scene::daily_key_window) {
            // The daily key window is opened through the cipher window's own button, so the cipher
            // window stays open behind it.
            window->gui.btn_key->click();
            QVERIFY(!window->gui.key_window.isNull());
            top = window->gui.key_window;
        } else if (scene == Scene::key_dialog) {
            // Qt's own file dialog, the one the key dialogs are on Linux.
            dialog = std::make_unique<QFileDialog>(&window->root);
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            top = dialog.get();
        }
        // Character rectangles and points are compared later, so the window must be on the screen
        // before any query.
        QVERIFY(QTest::qWaitForWindowExposed(top));

        QList<QAccessibleInterface *> objects;
        text_objects(QAccessible::queryAccessibleInterface(top), objects);
        QStringList found;
        for (QAccessibleInterface *iface : objects)
            found.append(iface->text(QAccessible::Name));
        qInfo() << "objects with a text interface:" << found;
        for (const QString &name : names)
            QVERIFY2(found.contains(name), qPrintable(name));
        // The launcher may have no object with a text interface; its row then passes without
        // asking any query.
        if (scene != Scene::launcher)
            QVERIFY(!objects.isEmpty());

        Watchdog watchdog;
        QStringList problems;
        for (QAccessibleInterface *iface : objects) {
            const QAccessible::State state = iface->state();
            // The state alone is not enough: the texts are put in through the editable interface,
            // which must exist. Any other object is checked with the text it already holds.
            const bool editable = state.editable && !state.readOnly && iface->editableTextInterface() != nullptr;
            QStringList texts = editable
                ? TEXTS
                : QStringList { iface->textInterface()->text(0, iface->textInterface()->characterCount()) };
            if (editable && state.multiLine)
                texts.append(AREA_TEXT);
            for (const QString &text : texts) {
                if (editable) {
                    watchdog.asking(QStringLiteral("replaceText on \"%1\"").arg(iface->text(QAccessible::Name)));
                    // The range 0 to the present count covers the whole old content, so the field
                    // then holds just the new text. The watchdog is told first, as this call may
                    // hang like any query.
                    iface->editableTextInterface()->replaceText(0, iface->textInterface()->characterCount(), text);
                }
                Checker checker(watchdog, iface, text);
                checker.check();
                problems += checker.problems;
            }
        }
        // Stops the clock before the report is put together, which is no query.
        watchdog.asking({});
        // Shows the first 20 failures at most, as one broken boundary can fail at every offset of
        // every text.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 20).join(u'\n')));
    }
};

QTEST_MAIN(AccessibleTextTest)
#include "accessible_text_test.moc"
