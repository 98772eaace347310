#pragma once

// The parts of the UI Automation provider interface that the program uses and
// that not every mingw-w64 release declares (version 10 lacks them, and its
// own API header does not compile as C++), as Microsoft documents them. The
// provider interfaces themselves come from uiautomationcore.h. The names
// are the program's own, so they cannot clash where mingw-w64 has them.

#include <ole2.h>
#include <uiautomationcore.h>
#include <windows.h>

namespace Uia {

constexpr LONG kRootObjectId = -25;
constexpr int kAppendRuntimeId = 3;

// Control types.
constexpr long kButtonControlType = 50000;
constexpr long kTextControlType = 50020;

// Patterns.
constexpr PATTERNID kInvokePattern = 10000;

// Events.
constexpr EVENTID kFocusChangedEvent = 20005;
constexpr EVENTID kInvokedEvent = 20009;
constexpr EVENTID kLiveRegionChangedEvent = 20024;

// Properties.
constexpr PROPERTYID kControlTypeProperty = 30003;
constexpr PROPERTYID kNameProperty = 30005;
constexpr PROPERTYID kHasKeyboardFocusProperty = 30008;
constexpr PROPERTYID kIsKeyboardFocusableProperty = 30009;
constexpr PROPERTYID kAutomationIdProperty = 30011;
constexpr PROPERTYID kLiveSettingProperty = 30135;

// LiveSetting's value for changes announced when the user is idle.
constexpr long kPolite = 1;

constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);

// IInvokeProvider: the pattern of a control that does one thing when invoked.
struct InvokeProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
constexpr IID kInvokeProviderId = {
    0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};

} // namespace Uia

extern "C" {
LRESULT WINAPI UiaReturnRawElementProvider(HWND window, WPARAM wParam, LPARAM lParam,
                                           IRawElementProviderSimple* provider);
HRESULT WINAPI UiaHostProviderFromHwnd(HWND window, IRawElementProviderSimple** provider);
HRESULT WINAPI UiaRaiseAutomationEvent(IRawElementProviderSimple* provider, EVENTID event);
HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent(IRawElementProviderSimple* provider,
                                                      PROPERTYID property, VARIANT oldValue,
                                                      VARIANT newValue);
BOOL WINAPI UiaClientsAreListening();
}
