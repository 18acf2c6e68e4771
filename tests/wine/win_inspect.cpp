// What Windows itself tells of a program file and of a window, for the end-to-end
// test under Wine, printed as UTF-8 lines:
//   win_inspect version <file>   the file's version details as Explorer's Properties
//                                read them: FileVersion and ProductVersion of the fixed
//                                part as "fixed.FileVersion=1.0.0.0", the language and
//                                code page of the texts, then one "Key=text" line for
//                                each text of that language
//   win_inspect window <title>   the title of the first visible top-level window whose
//                                title begins so, as "title<TAB>text", then every
//                                visible window inside it, as "class<TAB>text", with
//                                "<TAB>checked" or "<TAB>unchecked" behind a check box
//                                or a radio button, and each row of a list view, shown
//                                or not (the installer's details), as
//                                "SysListView32<TAB>row"
//   win_inspect processes <name> one line for each process whose program file is
//                                called so: "pid<TAB>parent's pid<TAB>parent's
//                                program file name", the name empty when the
//                                parent has ended
// Status 1, and a reason on standard error, when there is no such file, version
// resource, window or process.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

namespace {

void write_utf8(HANDLE out, const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(out, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

void print(const std::wstring &line)
{
    write_utf8(GetStdHandle(STD_OUTPUT_HANDLE), line + L'\n');
}

int fail(const std::wstring &reason)
{
    write_utf8(GetStdHandle(STD_ERROR_HANDLE), reason + L'\n');
    return 1;
}

std::wstring four_parts(DWORD high, DWORD low)
{
    return std::to_wstring(HIWORD(high)) + L'.' + std::to_wstring(LOWORD(high)) + L'.' + std::to_wstring(HIWORD(low))
        + L'.' + std::to_wstring(LOWORD(low));
}

int show_version(const wchar_t *file)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0)
        return fail(std::wstring(L"no version details in ") + file);
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoW(file, 0, size, info.data()))
        return fail(std::wstring(L"cannot read the version details of ") + file);

    void *value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(info.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
        print(L"fixed.FileVersion=" + four_parts(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
        print(L"fixed.ProductVersion=" + four_parts(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
    }

    struct Translation
    {
        WORD language;
        WORD code_page;
    };
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < sizeof(Translation))
        return fail(std::wstring(L"no language in the version details of ") + file);
    const auto *translation = static_cast<const Translation *>(value);
    std::wstring block;
    for (const WORD part : { translation->language, translation->code_page })
        for (int shift = 12; shift >= 0; shift -= 4)
            block += L"0123456789abcdef"[(part >> shift) & 0xf];
    print(L"Translation=" + block);

    for (const wchar_t *key : { L"ProductName", L"ProductVersion", L"FileVersion", L"CompanyName", L"FileDescription",
             L"LegalCopyright", L"OriginalFilename", L"InternalName" }) {
        const std::wstring path = L"\\StringFileInfo\\" + block + L'\\' + key;
        if (VerQueryValueW(info.data(), path.c_str(), &value, &length) && length > 0)
            print(std::wstring(key) + L'=' + static_cast<const wchar_t *>(value));
    }
    return 0;
}

// Asked by message, not read from Windows' own copy: an edit field keeps its text itself.
std::wstring text_of(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), LPARAM(text.data()), SMTO_ABORTIFHUNG, 5000, &copied))
        return {};
    text.resize(copied);
    return text;
}

// The first column of each row of a list view in another process: the texts are
// asked for through memory in that process, which is where the list view writes.
void print_list_rows(HWND list)
{
    DWORD process_id = 0;
    GetWindowThreadProcessId(list, &process_id);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
    if (!process)
        return;
    constexpr int TEXT_CHARS = 1024;
    const SIZE_T size = sizeof(LVITEMW) + TEXT_CHARS * sizeof(wchar_t);
    auto *remote = static_cast<unsigned char *>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    if (remote) {
        DWORD_PTR count = 0;
        SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count);
        for (DWORD_PTR row = 0; row < count; ++row) {
            LVITEMW item {};
            item.iSubItem = 0;
            item.cchTextMax = TEXT_CHARS;
            item.pszText = reinterpret_cast<wchar_t *>(remote + sizeof(LVITEMW));
            DWORD_PTR length = 0;
            if (!WriteProcessMemory(process, remote, &item, sizeof item, nullptr)
                || !SendMessageTimeoutW(list, LVM_GETITEMTEXTW, row, LPARAM(remote), SMTO_ABORTIFHUNG, 5000, &length))
                break;
            std::wstring text(length, L'\0');
            if (!ReadProcessMemory(process, remote + sizeof(LVITEMW), text.data(), length * sizeof(wchar_t), nullptr))
                break;
            print(L"SysListView32\t" + text);
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
}

// A list view's rows are printed also while it is hidden, as the installer's
// details are until "Pokaż szczegóły".
BOOL CALLBACK show_child(HWND window, LPARAM)
{
    wchar_t class_name[64] = {};
    GetClassNameW(window, class_name, 64);
    if (lstrcmpiW(class_name, L"SysListView32") == 0) {
        print_list_rows(window);
        return TRUE;
    }
    if (!IsWindowVisible(window))
        return TRUE;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const bool is_static = lstrcmpiW(class_name, L"Static") == 0;
    // The text of a picture is the resource that it shows.
    const bool is_picture = is_static && ((style & SS_TYPEMASK) == SS_ICON || (style & SS_TYPEMASK) == SS_BITMAP);
    std::wstring line = std::wstring(class_name) + L'\t' + (is_picture ? std::wstring() : text_of(window));
    const LONG_PTR type = style & BS_TYPEMASK;
    if (lstrcmpiW(class_name, L"Button") == 0
        && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)) {
        DWORD_PTR state = 0;
        SendMessageTimeoutW(window, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
        line += state == BST_CHECKED ? L"\tchecked" : L"\tunchecked";
    }
    print(line);
    return TRUE;
}

struct Search
{
    std::wstring title_start;
    HWND found = nullptr;
};

BOOL CALLBACK find_top_level(HWND window, LPARAM search_address)
{
    auto *search = reinterpret_cast<Search *>(search_address);
    if (IsWindowVisible(window) && text_of(window).starts_with(search->title_start)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

int show_window(const wchar_t *title_start)
{
    Search search { title_start };
    EnumWindows(find_top_level, LPARAM(&search));
    if (!search.found)
        return fail(std::wstring(L"no window whose title begins with ") + title_start);
    print(L"title\t" + text_of(search.found));
    EnumChildWindows(search.found, show_child, 0);
    return 0;
}

int show_processes(const wchar_t *name)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return fail(L"cannot list the processes");
    std::vector<PROCESSENTRY32W> processes;
    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        processes.push_back(entry);
    CloseHandle(snapshot);
    bool found = false;
    for (const PROCESSENTRY32W &process : processes) {
        if (lstrcmpiW(process.szExeFile, name) != 0)
            continue;
        found = true;
        std::wstring parent_name;
        for (const PROCESSENTRY32W &other : processes)
            if (other.th32ProcessID == process.th32ParentProcessID)
                parent_name = other.szExeFile;
        print(std::to_wstring(process.th32ProcessID) + L'\t' + std::to_wstring(process.th32ParentProcessID) + L'\t'
            + parent_name);
    }
    return found ? 0 : fail(std::wstring(L"no process of ") + name);
}

}

int wmain(int argc, wchar_t **argv)
{
    if (argc == 3 && std::wstring(argv[1]) == L"version")
        return show_version(argv[2]);
    if (argc == 3 && std::wstring(argv[1]) == L"window")
        return show_window(argv[2]);
    if (argc == 3 && std::wstring(argv[1]) == L"processes")
        return show_processes(argv[2]);
    return fail(L"usage: win_inspect version <file> | window <title start> | processes <name>");
}
