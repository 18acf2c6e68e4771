// Qt's file dialog on Windows, made and destroyed: what it leaves in the registry
// under HKEY_CURRENT_USER\Software\QtProject, with FileDialogSettingsGuard around it
// and without. The registry is read here through QSettings' own registry access, the
// keys and values are set up through the system's. It changes the keys of Qt's file
// dialogs, so it runs only under Wine, in the prefix of the tests, and alone.
#include "window/file_dialog_settings.h"

#include <QApplication>
#include <QFileDialog>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <qt_windows.h>

namespace {

const QString SOFTWARE = QStringLiteral("HKEY_CURRENT_USER\\Software");
const wchar_t *const QT_PROJECT = L"Software\\QtProject";
const wchar_t *const DEFAULTS = L"Software\\QtProject\\OrganizationDefaults";
const wchar_t *const FILE_DIALOG = L"Software\\QtProject\\OrganizationDefaults\\FileDialog";
const wchar_t *const OTHER_PROGRAM = L"Software\\QtProject\\tarvik-test-other";

// What the registry holds of Qt's file dialog: the keys of the path that exist, and
// each value of FileDialog with its type.
struct Seen
{
    QStringList keys;
    QMap<QString, QString> values;
    bool operator==(const Seen &) const = default;
};

[[nodiscard]] Seen seen()
{
    Seen found;
    QString path = SOFTWARE;
    for (const QString &child : { QStringLiteral("QtProject"), QStringLiteral("OrganizationDefaults"),
             QStringLiteral("FileDialog"), QString() }) {
        if (child.isEmpty()) {
            const QSettings key(path, QSettings::NativeFormat);
            for (const QString &name : key.childKeys()) {
                const QVariant value = key.value(name);
                found.values.insert(name,
                    QString::fromLatin1(value.typeName()) + u' ' + value.toStringList().join(u'|')
                        + QString::fromLatin1(value.toByteArray().toHex()));
            }
            break;
        }
        // Only a key that exists is opened: QSettings makes the key it opens.
        if (!QSettings(path, QSettings::NativeFormat).childGroups().contains(child))
            break;
        path += u'\\' + child;
        found.keys.append(child);
    }
    return found;
}

char *toString(const Seen &seen)
{
    QStringList lines = seen.keys;
    for (auto value = seen.values.cbegin(); value != seen.values.cend(); ++value)
        lines.append(value.key() + u'=' + value.value());
    return qstrdup(lines.join(QStringLiteral("; ")).toUtf8().constData());
}

// A key and all in it.
void delete_tree(const wchar_t *path)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, path);
    RegDeleteKeyW(HKEY_CURRENT_USER, path);
}

void make_key(const wchar_t *path)
{
    HKEY key = nullptr;
    QCOMPARE(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
}

void set_value(const wchar_t *name, DWORD type, const QByteArray &data)
{
    QCOMPARE(RegSetKeyValueW(HKEY_CURRENT_USER, FILE_DIALOG, name, type, data.constData(), DWORD(data.size())),
        ERROR_SUCCESS);
}

[[nodiscard]] QByteArray wide(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), (text.size() + 1) * 2);
}

enum class Before { Nothing, OtherProgramKey, OtherProgramValues };

// The registry as a row of the table has it: no key of Qt's dialogs at all; another Qt
// program's key beside them; or the FileDialog values that another program's dialog
// left, of the types Qt writes and one it does not.
void arrange(Before before)
{
    delete_tree(FILE_DIALOG);
    delete_tree(OTHER_PROGRAM);
    // Only when they hold nothing else by now.
    RegDeleteKeyW(HKEY_CURRENT_USER, DEFAULTS);
    RegDeleteKeyW(HKEY_CURRENT_USER, QT_PROJECT);
    if (before == Before::OtherProgramKey)
        make_key(OTHER_PROGRAM);
    if (before != Before::OtherProgramValues)
        return;
    make_key(FILE_DIALOG);
    const QString other = QStringLiteral("file:///C:/inny-program");
    set_value(L"lastVisited", REG_SZ, wide(other));
    set_value(L"history", REG_MULTI_SZ, wide(other) + QByteArray(2, '\0'));
    const quint32 width = 120;
    set_value(L"sidebarWidth", REG_DWORD, QByteArray(reinterpret_cast<const char *>(&width), sizeof width));
    set_value(L"otherProgram", REG_BINARY, QByteArray("\x01\x00\xff", 3));
}

[[nodiscard]] bool under_wine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A file dialog that has shown a folder of its own, made and destroyed.
void make_and_destroy_dialog(const QString &folder)
{
    QFileDialog dialog;
    dialog.setDirectory(folder);
}

} // namespace

class FileDialogSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dialog_without_guard_writes_its_folder();
    void dialog_with_guard_leaves_the_registry_as_it_was_data();
    void dialog_with_guard_leaves_the_registry_as_it_was();
};

void FileDialogSettingsTest::initTestCase()
{
    if (!under_wine())
        QSKIP("Sets up the registry keys of Qt's file dialogs as each test needs them: in a Wine prefix of the tests "
              "only");
}

// Qt's behaviour that the guard is for: once it no longer shows, the guard can go.
void FileDialogSettingsTest::dialog_without_guard_writes_its_folder()
{
    arrange(Before::Nothing);
    QTemporaryDir folder;
    make_and_destroy_dialog(folder.path());
    const Seen after = seen();
    QCOMPARE(after.keys, QStringList({ "QtProject", "OrganizationDefaults", "FileDialog" }));
    QVERIFY2(after.values.value(QStringLiteral("lastVisited")).contains(QFileInfo(folder.path()).fileName()),
        toString(after));
}

void FileDialogSettingsTest::dialog_with_guard_leaves_the_registry_as_it_was_data()
{
    QTest::addColumn<Before>("before");
    QTest::addRow("no key of Qt's dialogs") << Before::Nothing;
    QTest::addRow("another Qt program's key beside them") << Before::OtherProgramKey;
    QTest::addRow("another program's FileDialog values") << Before::OtherProgramValues;
}

void FileDialogSettingsTest::dialog_with_guard_leaves_the_registry_as_it_was()
{
    QFETCH(Before, before);
    arrange(before);
    const Seen arranged = seen();
    QCOMPARE(arranged.keys.size(), before == Before::Nothing ? 0 : before == Before::OtherProgramKey ? 1 : 3);
    QTemporaryDir folder;
    {
        const FileDialogSettingsGuard guard;
        make_and_destroy_dialog(folder.path());
    }
    QCOMPARE(seen(), arranged);
    if (before == Before::OtherProgramKey)
        QCOMPARE(QSettings(SOFTWARE + QStringLiteral("\\QtProject"), QSettings::NativeFormat).childGroups(),
            QStringList({ "tarvik-test-other" }));
    delete_tree(OTHER_PROGRAM);
}

QTEST_MAIN(FileDialogSettingsTest)
#include "file_dialog_settings_test.moc"
