#include "window/file_dialog_settings.h"

#include <qt_windows.h>

#include <iterator>
#include <vector>

namespace {

// The keys under HKEY_CURRENT_USER that QSettings(QSettings::UserScope, "QtProject")
// uses for its group FileDialog, outermost first. Opening them for writing, as
// QSettings does already to read, makes them.
constexpr const wchar_t *KEY_PATH[] = {
    L"Software\\QtProject",
    L"Software\\QtProject\\OrganizationDefaults",
    L"Software\\QtProject\\OrganizationDefaults\\FileDialog",
};
constexpr int KEY_COUNT = int(std::size(KEY_PATH));

[[nodiscard]] bool key_exists(const wchar_t *path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

[[nodiscard]] QList<RegistryValue> values_of(HKEY key)
{
    DWORD count = 0;
    DWORD longest_name = 0;
    DWORD longest_data = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest_name,
            &longest_data, nullptr, nullptr)
        != ERROR_SUCCESS)
        return {};
    QList<RegistryValue> values;
    std::vector<wchar_t> name(longest_name + 1);
    for (DWORD index = 0; index < count; ++index) {
        auto name_size = DWORD(name.size());
        DWORD type = 0;
        DWORD data_size = longest_data;
        QByteArray data(qsizetype(longest_data), '\0');
        if (RegEnumValueW(
                key, index, name.data(), &name_size, nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &data_size)
            != ERROR_SUCCESS)
            continue;
        data.resize(qsizetype(data_size));
        values.append({ QString::fromWCharArray(name.data(), qsizetype(name_size)), quint32(type), data });
    }
    return values;
}

[[nodiscard]] const RegistryValue *find_value(const QList<RegistryValue> &values, const QString &name)
{
    for (const RegistryValue &value : values) {
        if (value.name.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    }
    return nullptr;
}

// FileDialog's values as they were: those added since go, those changed or gone are
// written back with their own type and bytes.
void put_back(HKEY key, const QList<RegistryValue> &before)
{
    const QList<RegistryValue> now = values_of(key);
    for (const RegistryValue &value : now) {
        if (!find_value(before, value.name))
            RegDeleteValueW(key, reinterpret_cast<const wchar_t *>(value.name.utf16()));
    }
    for (const RegistryValue &value : before) {
        const RegistryValue *current = find_value(now, value.name);
        if (current && current->type == value.type && current->data == value.data)
            continue;
        RegSetValueExW(key, reinterpret_cast<const wchar_t *>(value.name.utf16()), 0, DWORD(value.type),
            reinterpret_cast<const BYTE *>(value.data.constData()), DWORD(value.data.size()));
    }
}

} // namespace

FileDialogSettingsGuard::FileDialogSettingsGuard()
{
    while (keys_before < KEY_COUNT && key_exists(KEY_PATH[keys_before]))
        ++keys_before;
    if (keys_before < KEY_COUNT)
        return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KEY_PATH[KEY_COUNT - 1], 0, KEY_READ, &key) == ERROR_SUCCESS) {
        values_before = values_of(key);
        RegCloseKey(key);
    }
}

FileDialogSettingsGuard::~FileDialogSettingsGuard()
{
    if (keys_before == KEY_COUNT) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, KEY_PATH[KEY_COUNT - 1], 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key)
            == ERROR_SUCCESS) {
            put_back(key, values_before);
            RegCloseKey(key);
        }
        return;
    }
    // The keys that the dialog made go again, innermost first. RegDeleteKeyW leaves a
    // key that holds other keys by now: those are another program's.
    for (int level = KEY_COUNT - 1; level >= keys_before; --level)
        RegDeleteKeyW(HKEY_CURRENT_USER, KEY_PATH[level]);
}
