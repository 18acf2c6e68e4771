// A stand-in for Windows' uiautomationcore.dll with the six functions that Qt's
// Windows platform plugin looks up in it by name (QWindowsUiaWrapper): it keeps the
// root provider that Qt hands over in answer to WM_GETOBJECT, says that a client is
// listening, so that Qt raises its events, and records those events. Wine's own
// UI Automation client reads no further than the top-level window and deadlocks the
// Qt program one step below it; this one is called on the program's GUI thread by the
// program's own test (uia_tree_test.cpp), which reads Qt's providers directly.
#include "uia_stand_in.h"

#include <oleauto.h>

#include <map>
#include <string>
#include <vector>

// Qt's IRawElementProviderSimple, of which the stand-in only needs the reference
// count of IUnknown, which it begins with.
using IRawElementProviderSimple = IUnknown;
using PROPERTYID = int;
using EVENTID = int;

namespace {

struct Recorded
{
    StandInEvent event;
    std::wstring text;
};

std::vector<Recorded> &recorded()
{
    static std::vector<Recorded> events;
    return events;
}

std::map<HWND, IRawElementProviderSimple *> &roots()
{
    static std::map<HWND, IRawElementProviderSimple *> providers;
    return providers;
}

void record(int kind, int id, IRawElementProviderSimple *provider, const wchar_t *text)
{
    if (provider != nullptr)
        provider->AddRef();
    recorded().push_back({ { kind, id, provider, nullptr }, text != nullptr ? std::wstring(text) : std::wstring() });
}

} // namespace

extern "C" {

__declspec(dllexport) LRESULT WINAPI
    UiaReturnRawElementProvider(HWND window, WPARAM, LPARAM, IRawElementProviderSimple *provider)
{
    if (provider == nullptr)
        return 0;
    provider->AddRef();
    IRawElementProviderSimple *&kept = roots()[window];
    if (kept != nullptr)
        kept->Release();
    kept = provider;
    return 1;
}

__declspec(dllexport) HRESULT WINAPI UiaHostProviderFromHwnd(HWND, IRawElementProviderSimple **provider)
{
    if (provider == nullptr)
        return E_INVALIDARG;
    *provider = nullptr;
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent(
    IRawElementProviderSimple *provider, PROPERTYID property, VARIANT, VARIANT new_value)
{
    record(STAND_IN_PROPERTY_CHANGED, property, provider, new_value.vt == VT_BSTR ? new_value.bstrVal : nullptr);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI UiaRaiseAutomationEvent(IRawElementProviderSimple *provider, EVENTID event)
{
    record(STAND_IN_AUTOMATION_EVENT, event, provider, nullptr);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseNotificationEvent(IRawElementProviderSimple *provider, int kind, int, BSTR display, BSTR)
{
    record(STAND_IN_NOTIFICATION, kind, provider, display);
    return S_OK;
}

__declspec(dllexport) BOOL WINAPI UiaClientsAreListening()
{
    return TRUE;
}

__declspec(dllexport) int __cdecl stand_in_event_count()
{
    return static_cast<int>(recorded().size());
}

__declspec(dllexport) const StandInEvent *__cdecl stand_in_event_at(int index)
{
    Recorded &entry = recorded().at(static_cast<size_t>(index));
    entry.event.text = entry.text.c_str();
    return &entry.event;
}

__declspec(dllexport) void __cdecl stand_in_clear_events()
{
    for (const Recorded &entry : recorded()) {
        if (entry.event.provider != nullptr)
            entry.event.provider->Release();
    }
    recorded().clear();
}

__declspec(dllexport) IRawElementProviderSimple *__cdecl stand_in_take_root(HWND window)
{
    const auto found = roots().find(window);
    if (found == roots().end())
        return nullptr;
    IRawElementProviderSimple *provider = found->second;
    roots().erase(found);
    return provider;
}

} // extern "C"
