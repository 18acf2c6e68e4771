// What a Windows screen reader is handed of both programs through Qt's UI Automation
// providers: the tree of each window (uia_tree_table.txt), the focus events of Tab and
// the notifications that speak the cipher's result and the launcher's status line.
// Run under Wine with the stand-in for uiautomationcore.dll (uia_stand_in.cpp) in the
// prefix's system folder, where Qt looks for it; the providers are read on the GUI
// thread, as Windows' own UI Automation layer would call them from its thread.
#include "uia_stand_in.h"

#include "support/cipher_window.h"
#include "support/launcher_steps.h"
#include "support/work_folder.h"

#include "launcher/launcher.h"
#include "window/tarvik_gui.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtGui/private/qwindowsuiawrapper_p.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// The events that the stand-in recorded, read through its own exports.
struct StandIn
{
    StandInEventCount count = nullptr;
    StandInEventAt at = nullptr;
    StandInClearEvents clear = nullptr;
    StandInTakeRoot take_root = nullptr;
};

[[nodiscard]] StandIn stand_in()
{
    // From the system folder, where Qt's Windows plugin loads it (QSystemLibrary): the
    // same module as Qt's.
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    const std::wstring path = std::wstring(folder, length) + L"\\uiautomationcore.dll";
    HMODULE dll = LoadLibraryW(path.c_str());
    if (dll == nullptr)
        return {};
    const auto find = [dll](const char *name) { return reinterpret_cast<void *>(GetProcAddress(dll, name)); };
    return { reinterpret_cast<StandInEventCount>(find("stand_in_event_count")),
        reinterpret_cast<StandInEventAt>(find("stand_in_event_at")),
        reinterpret_cast<StandInClearEvents>(find("stand_in_clear_events")),
        reinterpret_cast<StandInTakeRoot>(find("stand_in_take_root")) };
}

template <typename T> struct ComRef
{
    T *p = nullptr;
    ComRef() = default;
    explicit ComRef(T *pointer)
        : p(pointer)
    {
    }
    ComRef(const ComRef &) = delete;
    ComRef &operator=(const ComRef &) = delete;
    ComRef(ComRef &&other) noexcept
        : p(std::exchange(other.p, nullptr))
    {
    }
    ~ComRef()
    {
        if (p != nullptr)
            p->Release();
    }
    T *operator->() const { return p; }
};

template <typename T> [[nodiscard]] ComRef<T> query(IUnknown *object)
{
    T *found = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(__uuidof(T), reinterpret_cast<void **>(&found))))
        return {};
    return ComRef<T>(found);
}

[[nodiscard]] QString from_variant(VARIANT &value)
{
    QString text;
    if (value.vt == VT_BSTR && value.bstrVal != nullptr)
        text = QString::fromWCharArray(value.bstrVal, int(SysStringLen(value.bstrVal)));
    else if (value.vt == VT_I4)
        text = QString::number(value.lVal);
    else if (value.vt == VT_BOOL)
        text = value.boolVal != VARIANT_FALSE ? QStringLiteral("true") : QStringLiteral("false");
    VariantClear(&value);
    return text;
}

[[nodiscard]] QString property(IRawElementProviderSimple *element, PROPERTYID id)
{
    VARIANT value;
    VariantInit(&value);
    if (FAILED(element->GetPropertyValue(id, &value)))
        return QStringLiteral("(failed)");
    return from_variant(value);
}

[[nodiscard]] QString control_type_name(int id)
{
    static const QMap<int, QString> names = {
        { UIA_ButtonControlTypeId, QStringLiteral("Button") },
        { UIA_CheckBoxControlTypeId, QStringLiteral("CheckBox") },
        { UIA_ComboBoxControlTypeId, QStringLiteral("ComboBox") },
        { UIA_EditControlTypeId, QStringLiteral("Edit") },
        { UIA_ImageControlTypeId, QStringLiteral("Image") },
        { UIA_ListItemControlTypeId, QStringLiteral("ListItem") },
        { UIA_ListControlTypeId, QStringLiteral("List") },
        { UIA_ScrollBarControlTypeId, QStringLiteral("ScrollBar") },
        { UIA_StatusBarControlTypeId, QStringLiteral("StatusBar") },
        { UIA_TextControlTypeId, QStringLiteral("Text") },
        { UIA_GroupControlTypeId, QStringLiteral("Group") },
        { UIA_DocumentControlTypeId, QStringLiteral("Document") },
        { UIA_PaneControlTypeId, QStringLiteral("Pane") },
        { UIA_WindowControlTypeId, QStringLiteral("Window") },
        { UIA_CustomControlTypeId, QStringLiteral("Custom") },
    };
    return names.value(id, QStringLiteral("ControlType%1").arg(id));
}

// The patterns that a screen reader uses, by the name the table gives them.
struct Pattern
{
    PATTERNID id;
    const char *name;
};

constexpr Pattern PATTERNS[] = {
    { UIA_InvokePatternId, "Invoke" },
    { UIA_ValuePatternId, "Value" },
    { UIA_ExpandCollapsePatternId, "ExpandCollapse" },
    { UIA_TextPatternId, "Text" },
    { UIA_SelectionPatternId, "Selection" },
    { UIA_SelectionItemPatternId, "SelectionItem" },
    { UIA_TogglePatternId, "Toggle" },
    { UIA_RangeValuePatternId, "RangeValue" },
    { UIA_WindowPatternId, "Window" },
};

[[nodiscard]] QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// One element as a line of the table:
//   ControlType "Name" #AutomationId focusable|- [Pattern,...] help="…" key="…" value="…"
// help, key (the access key) and value (the Value pattern's) only where not empty.
[[nodiscard]] QString element_line(IRawElementProviderSimple *element)
{
    QStringList patterns;
    QString value;
    for (const Pattern &pattern : PATTERNS) {
        IUnknown *provider = nullptr;
        if (SUCCEEDED(element->GetPatternProvider(pattern.id, &provider)) && provider != nullptr) {
            patterns.append(QLatin1StringView(pattern.name));
            if (pattern.id == UIA_ValuePatternId) {
                if (ComRef<IValueProvider> value_provider = query<IValueProvider>(provider); value_provider.p) {
                    BSTR text = nullptr;
                    if (SUCCEEDED(value_provider->get_Value(&text)) && text != nullptr) {
                        value = QString::fromWCharArray(text, int(SysStringLen(text)));
                        SysFreeString(text);
                    }
                }
            }
            provider->Release();
        }
    }
    QString line = control_type_name(property(element, UIA_ControlTypePropertyId).toInt()) + u' '
        + quoted(property(element, UIA_NamePropertyId)) + QStringLiteral(" #")
        + property(element, UIA_AutomationIdPropertyId) + u' '
        + (property(element, UIA_IsKeyboardFocusablePropertyId) == u"true" ? QStringLiteral("focusable")
                                                                           : QStringLiteral("-"))
        + QStringLiteral(" [") + patterns.join(u',') + u']';
    const QString help = property(element, UIA_HelpTextPropertyId);
    const QString key = property(element, UIA_AccessKeyPropertyId);
    if (!help.isEmpty())
        line += QStringLiteral(" help=") + quoted(help);
    if (!key.isEmpty())
        line += QStringLiteral(" key=") + quoted(key);
    if (!value.isEmpty())
        line += QStringLiteral(" value=") + quoted(value);
    return line;
}

// The element and every one below it, in the order of Navigate (first child, then
// next sibling), two spaces deeper for each level.
void walk(IRawElementProviderFragment *fragment, int depth, QStringList &lines)
{
    ComRef<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(fragment);
    lines.append(QString(2 * depth, u' ') + (simple.p ? element_line(simple.p) : QStringLiteral("(no element)")));
    IRawElementProviderFragment *child = nullptr;
    if (FAILED(fragment->Navigate(NavigateDirection_FirstChild, &child)))
        return;
    while (child != nullptr) {
        ComRef<IRawElementProviderFragment> current(child);
        walk(current.p, depth + 1, lines);
        child = nullptr;
        if (FAILED(current->Navigate(NavigateDirection_NextSibling, &child)))
            return;
    }
}

// The root provider of the top-level window, asked for as Windows' UI Automation
// layer asks for it.
[[nodiscard]] ComRef<IRawElementProviderSimple> root_of(QWidget *window)
{
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    SendMessageW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(UiaRootObjectId));
    IUnknown *root = stand_in().take_root(hwnd);
    ComRef<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(root);
    if (root != nullptr)
        root->Release();
    return simple;
}

[[nodiscard]] QStringList tree_of(QWidget *window)
{
    QStringList lines;
    ComRef<IRawElementProviderSimple> root = root_of(window);
    if (ComRef<IRawElementProviderFragment> fragment = query<IRawElementProviderFragment>(root.p); fragment.p)
        walk(fragment.p, 0, lines);
    return lines;
}

// The element below the fragment (or the fragment itself) with the AutomationId, in
// the order of Navigate.
[[nodiscard]] ComRef<IRawElementProviderSimple> find_element(IRawElementProviderFragment *fragment, const QString &id)
{
    ComRef<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(fragment);
    if (simple.p && property(simple.p, UIA_AutomationIdPropertyId) == id)
        return simple;
    IRawElementProviderFragment *child = nullptr;
    if (FAILED(fragment->Navigate(NavigateDirection_FirstChild, &child)))
        return {};
    while (child != nullptr) {
        ComRef<IRawElementProviderFragment> current(child);
        if (ComRef<IRawElementProviderSimple> found = find_element(current.p, id); found.p)
            return found;
        child = nullptr;
        if (FAILED(current->Navigate(NavigateDirection_NextSibling, &child)))
            return {};
    }
    return {};
}

template <typename T> [[nodiscard]] ComRef<T> pattern_of(IRawElementProviderSimple *element, PATTERNID id)
{
    IUnknown *provider = nullptr;
    if (element == nullptr || FAILED(element->GetPatternProvider(id, &provider)) || provider == nullptr)
        return {};
    ComRef<T> found = query<T>(provider);
    provider->Release();
    return found;
}

// The names of the elements that the Selection pattern of the element gives.
[[nodiscard]] QStringList selection_of(IRawElementProviderSimple *element)
{
    ComRef<ISelectionProvider> selection = pattern_of<ISelectionProvider>(element, UIA_SelectionPatternId);
    SAFEARRAY *selected = nullptr;
    if (!selection.p || FAILED(selection->GetSelection(&selected)) || selected == nullptr)
        return { QStringLiteral("(no selection)") };
    QStringList names;
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(selected, 1, &lower);
    SafeArrayGetUBound(selected, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        IRawElementProviderSimple *item = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(selected, &i, &item)) && item != nullptr) {
            names.append(property(item, UIA_NamePropertyId));
            item->Release();
        }
    }
    SafeArrayDestroy(selected);
    return names;
}

// The sections of the table: "[name]" and the lines below it up to the next one;
// lines starting with "#" are comments.
[[nodiscard]] QMap<QString, QStringList> read_table()
{
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/uia_tree_table.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QStringList> sections;
    QString section;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']'))
            section = line.sliced(1, line.size() - 2);
        else
            sections[section].append(line);
    }
    return sections;
}

[[nodiscard]] QString difference(const QStringList &expected, const QStringList &shown);

// Lines on standard output, in UTF-8: Qt Test cuts long messages short.
void print_lines(const QStringList &lines, const QString &mark)
{
    for (const QString &line : lines)
        std::fputs((mark + line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// The tree as shown, and the lines that differ from the table: "- expected", "+ shown".
void print_tree(const QStringList &expected, const QStringList &shown)
{
    print_lines(shown, QStringLiteral("    | "));
    print_lines(difference(expected, shown).split(u'\n'), QStringLiteral("    "));
}

// The lines that differ, each as "- expected" or "+ shown", for the failure message.
[[nodiscard]] QString difference(const QStringList &expected, const QStringList &shown)
{
    QStringList out;
    for (const QString &line : expected) {
        if (!shown.contains(line))
            out.append(QStringLiteral("- ") + line);
    }
    for (const QString &line : shown) {
        if (!expected.contains(line))
            out.append(QStringLiteral("+ ") + line);
    }
    if (out.isEmpty())
        out.append(QStringLiteral("(the same lines in another order)"));
    return out.join(u'\n');
}

// One recorded event as "Kind name: text" (the provider's name).
[[nodiscard]] QStringList recorded(int kind, int id = -1)
{
    const StandIn dll = stand_in();
    QStringList events;
    for (int i = 0; i < dll.count(); ++i) {
        const StandInEvent *event = dll.at(i);
        if (event->kind != kind || (id != -1 && event->id != id))
            continue;
        ComRef<IRawElementProviderSimple> element = query<IRawElementProviderSimple>(event->provider);
        QString line = element.p ? property(element.p, UIA_NamePropertyId) : QStringLiteral("(none)");
        if (kind == STAND_IN_NOTIFICATION)
            line = QString::fromWCharArray(event->text);
        events.append(line);
    }
    return events;
}

[[nodiscard]] QStringList focus_events()
{
    return recorded(STAND_IN_AUTOMATION_EVENT, UIA_AutomationFocusChangedEventId);
}

[[nodiscard]] QStringList notifications()
{
    return recorded(STAND_IN_NOTIFICATION);
}

// A picture for the launcher to show, in its data folder beside it.
[[nodiscard]] bool put_picture(const LauncherFolder &folder)
{
    QImage picture(420, 260, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    return picture.save(folder.path(QStringLiteral("data/hero.png")), "png");
}

void show_and_activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Runs `read` on the modal box that `open` opens, once it is shown, and closes it.
void with_modal_box(const std::function<void()> &open, const std::function<void(QWidget *)> &read)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || seen)
            return;
        seen = true;
        read(box);
        box->done(QMessageBox::Ok);
    });
    poll.start(50);
    open();
    QVERIFY(seen);
}

} // namespace

class UiaTreeTest : public QObject
{
    Q_OBJECT

private:
    QMap<QString, QStringList> table;

    void check_tree(const QString &section, QWidget *window)
    {
        const QStringList expected = table.value(section);
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("no section [%1] in the table").arg(section)));
        const QStringList shown = tree_of(window);
        if (shown != expected)
            print_tree(expected, shown);
        QVERIFY2(shown == expected, "the tree differs from the table (above)");
    }

private slots:
    void initTestCase()
    {
        const StandIn dll = stand_in();
        QVERIFY2(dll.count != nullptr && dll.at != nullptr && dll.clear != nullptr && dll.take_root != nullptr,
            "uiautomationcore.dll is not the stand-in: is it in the Wine prefix's system folder, loaded as native?");
        table = read_table();
        QVERIFY(!table.isEmpty());
        // Qt raises no event before the first request for a provider: a first request
        // for a window of its own starts it.
        QWidget first;
        show_and_activate(&first);
        QVERIFY(root_of(&first).p);
    }

    void cleanup() { stand_in().clear(); }

    void cipher_window_tree()
    {
        CipherWindow window;
        show_and_activate(&window.root);
        check_tree(QStringLiteral("cipher window"), &window.root);
    }

    void key_window_tree()
    {
        CipherWindow window;
        show_and_activate(&window.root);
        window.gui.make_daily_key();
        QVERIFY(window.gui.key_window);
        QVERIFY(QTest::qWaitForWindowExposed(window.gui.key_window));
        // The key itself differs from day to day: the line of the key text is read
        // apart from its value.
        QStringList shown = tree_of(window.gui.key_window);
        const QString value_mark = QStringLiteral(" value=");
        for (QString &line : shown) {
            if (const qsizetype at = line.indexOf(value_mark); at >= 0)
                line = line.first(at) + QStringLiteral(" value=(the key)");
        }
        const QStringList expected = table.value(QStringLiteral("key window"));
        QVERIFY(!expected.isEmpty());
        if (shown != expected)
            print_tree(expected, shown);
        QVERIFY2(shown == expected, "the tree differs from the table (above)");
    }

    void message_box_tree()
    {
        // An unknown rotor: the error box.
        CipherWindow window(
            { QStringLiteral("I"), QStringLiteral("IX"), QStringLiteral("III"), QStringLiteral("A A A"), QString() });
        show_and_activate(&window.root);
        with_modal_box(
            [&] { window.gui.encrypt_text(); }, [&](QWidget *box) { check_tree(QStringLiteral("message box"), box); });
    }

    void launcher_tree()
    {
        LauncherFolder folder;
        QVERIFY(put_picture(folder));
        Launcher launcher;
        show_and_activate(launcher.root);
        check_tree(QStringLiteral("launcher"), launcher.root);
    }

    // The version box's entry is its selection; the entry's SelectionItem pattern
    // selects it, and leaves the box's one selected entry selected.
    void version_box_selection()
    {
        LauncherFolder folder;
        Launcher launcher;
        show_and_activate(launcher.root);
        ComRef<IRawElementProviderFragment> root = query<IRawElementProviderFragment>(root_of(launcher.root).p);
        QVERIFY(root.p);
        ComRef<IRawElementProviderSimple> box = find_element(root.p, QStringLiteral("left.version_box"));
        QVERIFY(box.p);
        QCOMPARE(selection_of(box.p), QStringList { TARVIK_VERSION_NAME });
        IRawElementProviderFragment *entry = nullptr;
        QVERIFY(SUCCEEDED(query<IRawElementProviderFragment>(box.p)->Navigate(NavigateDirection_FirstChild, &entry)));
        ComRef<IRawElementProviderFragment> entry_ref(entry);
        ComRef<ISelectionItemProvider> item
            = pattern_of<ISelectionItemProvider>(query<IRawElementProviderSimple>(entry).p, UIA_SelectionItemPatternId);
        QVERIFY(item.p);
        BOOL selected = FALSE;
        QVERIFY(SUCCEEDED(item->get_IsSelected(&selected)) && selected);
        QVERIFY(SUCCEEDED(item->RemoveFromSelection()));
        QCOMPARE(selection_of(box.p), QStringList { TARVIK_VERSION_NAME });
        launcher.version_box->clearSelection();
        QCOMPARE(selection_of(box.p), QStringList());
        QVERIFY(SUCCEEDED(item->Select()));
        QCOMPARE(launcher.version_box->selectedItems().size(), 1);
        QCOMPARE(selection_of(box.p), QStringList { TARVIK_VERSION_NAME });
    }

    // Each Tab raises one focus event, on the element that gets the focus.
    void tab_order_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("order");
        QTest::addRow("cipher window") << QStringLiteral("cipher")
                                       << QStringList { QStringLiteral("Rotor 2 (środkowy):"),
                                              QStringLiteral("Rotor 3 (prawy):"),
                                              QStringLiteral("Pozycje (np. A B C):"),
                                              QStringLiteral("Plugboard (np. AB CD EF):"), QStringLiteral("Wejście:"),
                                              QStringLiteral("Wyjście:"), QStringLiteral("Szyfruj / Odszyfruj"),
                                              QStringLiteral("Generuj klucz dzienny"), QStringLiteral("Eksport klucza"),
                                              QStringLiteral("Import klucza"), QStringLiteral("Rotor 1 (lewy):") };
        QTest::addRow("launcher") << QStringLiteral("launcher")
                                  << QStringList { QStringLiteral("SETTINGS"), QStringLiteral("WŁĄCZ"),
                                         QStringLiteral("Tarvik 1.0") };
    }

    void tab_order()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, order);
        LauncherFolder folder;
        std::optional<CipherWindow> cipher;
        std::optional<Launcher> launcher;
        QWidget *window = nullptr;
        if (program == u"cipher") {
            window = &cipher.emplace().root;
        } else {
            window = launcher.emplace().root;
        }
        show_and_activate(window);
        QVERIFY(root_of(window).p);
        QTest::qWait(50);
        QStringList heard;
        for (qsizetype i = 0; i < order.size(); ++i) {
            stand_in().clear();
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            QTest::qWait(50);
            heard.append(focus_events().join(QStringLiteral(" + ")));
        }
        QCOMPARE(heard, order);
    }

    // The result of the cipher is handed to a screen reader as a notification, as
    // Orca hears it on Linux: its first 200 characters, and a word that more follows.
    void result_notified_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addRow("short") << QStringLiteral("HELLO");
        QTest::addRow("long") << QString(300, u'A');
    }

    void result_notified()
    {
        QFETCH(QString, input);
        CipherWindow window;
        show_and_activate(&window.root);
        QVERIFY(root_of(&window.root).p);
        window.gui.text_in->setPlainText(input);
        stand_in().clear();
        window.gui.btn_encrypt->click();
        const QString result = window.gui.text_out->toPlainText();
        QVERIFY(!result.isEmpty());
        QCOMPARE(notifications(), QStringList { heard_result(result) });
    }

    // Each new text of the launcher's status line is handed over as a notification.
    void status_notified()
    {
        LauncherFolder folder;
        Launcher launcher;
        show_and_activate(launcher.root);
        QVERIFY(root_of(launcher.root).p);
        stand_in().clear();
        launcher.run_game();
        QCOMPARE(notifications(), QStringList { MISSING });
        // The launcher's stand-in for the cipher program, by its path in the build.
        QVERIFY(QFile::copy(QStringLiteral(TARVIK_STAND_IN), folder.path(EXE_FILE)));
        stand_in().clear();
        launcher.run_game();
        QCOMPARE(notifications(), (QStringList { LAUNCHING, STARTED }));
    }
};

int main(int argc, char **argv)
{
    // The offscreen platform of the other tests has no UI Automation.
    qputenv("QT_QPA_PLATFORM", "windows");
    QApplication app(argc, argv);
    UiaTreeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "uia_tree_test.moc"
