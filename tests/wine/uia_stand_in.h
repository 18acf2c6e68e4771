#pragma once

// What the stand-in for Windows' uiautomationcore.dll (uia_stand_in.cpp) records of
// the UI Automation events that a program raises, and how the program's own test
// reads them, through the functions that the stand-in exports besides the six of
// Windows' that Qt looks up by name.

#include <unknwn.h>
#include <windows.h>

enum StandInEventKind : int {
    STAND_IN_AUTOMATION_EVENT = 1, // UiaRaiseAutomationEvent: id is the EVENTID
    STAND_IN_PROPERTY_CHANGED = 2, // UiaRaiseAutomationPropertyChangedEvent: id is the PROPERTYID
    STAND_IN_NOTIFICATION = 3, // UiaRaiseNotificationEvent: id is the NotificationKind
};

// One raised event: the provider it was raised for (held by the stand-in until the
// events are cleared) and its text: the notification's display string, or the new
// value of a changed property when that is a string.
struct StandInEvent
{
    int kind;
    int id;
    IUnknown *provider;
    const wchar_t *text;
};

// The exported functions, looked up by these names.
using StandInEventCount = int(__cdecl *)();
using StandInEventAt = const StandInEvent *(__cdecl *)(int index);
using StandInClearEvents = void(__cdecl *)();
// The provider last handed to UiaReturnRawElementProvider for the window, or none;
// the caller takes over its reference.
using StandInTakeRoot = IUnknown *(__cdecl *)(HWND window);
