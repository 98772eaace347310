// A UI Automation client, as a Windows screen reader uses one: finds the
// running program's window, lists its elements (control types, names,
// AutomationIds, rectangles inside the window), clicks 1 2 + 3 = at the
// buttons' centres and reads the display's new name, and must receive the
// display's LiveRegionChanged event. The buttons it expects are the
// program's own, listed in the Windows user's language by
// "orvinta_tables buttons LANGUAGE" (tests/tables_main.cpp). Built by a
// mingw-w64 whose headers have the client interface (Debian 13's), and run
// under a Wine that has the client (Wine 10); exits 0 when everything holds.
//   uia_client.exe BUTTONS_FILE
#include <windows.h>

#include "win32/utf16.h"

#include <ole2.h>
#include <uiautomation.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one element must report to the client. The vector of these runs in the order of the
// window's children, so wmain compares child i with entry i and finds the point to click by the
// same index. The label is compared with nothing UI Automation reports; it only picks the button
// to click.
struct Expected {
    std::wstring label;
    std::wstring name;
    std::wstring automationId;
    long controlType;
    RECT rectangle; // left, top, right, bottom inside the window
};

// The display, then the buttons as the program's tables state them, in the
// language the file was made for (orvinta_tables buttons LANGUAGE): a line
// each of label, name, AutomationId, left, top, width and height.
std::vector<Expected> ReadElements(const wchar_t* path)
{
    // The display stands at index 0 because the file lists only buttons. Its empty name is a
    // placeholder that wmain skips, checking the display's name by itself before and after the
    // clicks.
    std::vector<Expected> elements{
        {L"", L"", L"display", UIA_TextControlTypeId, {50, 50, 470, 100}}};
    // A file that cannot be opened yields no lines, so the list holds the display alone and wmain
    // stops with "lists 0 buttons".
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string label, name, id;
        // Numbers missing from a line stay 0. The line still adds an element, so a malformed one
        // shows up as a wrong count or a wrong rectangle.
        long left = 0, top = 0, width = 0, height = 0;
        // Tabs end the three texts, so a name may hold spaces; >> then skips whatever blanks stand
        // between the numbers.
        std::getline(fields, label, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, id, '\t');
        fields >> left >> top >> width >> height;
        elements.push_back({Utf16(label),
                            Utf16(name),
                            Utf16(id),
                            UIA_ButtonControlTypeId,
                            {left, top, left + width, top + height}});
    }
    return elements;
}

// Counted by Check and turned into the exit status at the end of wmain, so one run reports each
// mismatch it meets instead of stopping at the first.
int gFailures = 0;

void Check(bool condition, const std::wstring& what)
{
    if (!condition) {
        ++gFailures;
        std::fwprintf(stderr, L"FAIL: %ls\n", what.c_str());
    }
}

// Gives "(none)" when the call fails or the value is no string. TRUE asks UI Automation not to
// substitute a default, so a property the program does not provide is told apart from one that is
// empty.
std::wstring StringProperty(IUIAutomationElement* element, PROPERTYID property)
{
    VARIANT value;
    VariantInit(&value);
    std::wstring text = L"(none)";
    const HRESULT read = element->GetCurrentPropertyValueEx(property, TRUE, &value);
    if (SUCCEEDED(read) && value.vt == VT_BSTR) {
        text = value.bstrVal;
    }
    // Frees the string the VARIANT owns, so the text has to be copied out before this.
    VariantClear(&value);
    return text;
}

// As StringProperty, for integers: -1, which is no control type's ID, stands for a failed read or
// a value of another type.
long LongProperty(IUIAutomationElement* element, PROPERTYID property)
{
    VARIANT value;
    VariantInit(&value);
    long number = -1;
    const HRESULT read = element->GetCurrentPropertyValueEx(property, TRUE, &value);
    if (SUCCEEDED(read) && value.vt == VT_I4) {
        number = value.lVal;
    }
    VariantClear(&value);
    return number;
}

// Counts the LiveRegionChanged events it is given.
class LiveRegionCounter final : public IUIAutomationEventHandler {
public:
    // Atomic because COM may deliver the event on another thread while wmain reads the count.
    std::atomic<int> count{0};

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (id == __uuidof(IUnknown) || id == __uuidof(IUIAutomationEventHandler)) {
            *object = static_cast<IUIAutomationEventHandler*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counter lives on wmain's stack, so references are not counted and Release never deletes
    // it. It must therefore be unregistered before wmain leaves its scope.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE HandleAutomationEvent(IUIAutomationElement*, EVENTID event) override
    {
        if (event == UIA_LiveRegionChangedEventId) {
            ++count;
        }
        return S_OK;
    }
};

// Takes screen coordinates. The button events carry no position of their own, so they land
// wherever SetCursorPos has put the pointer; the pauses keep the move, the press and the next
// click apart.
void ClickAt(POINT point)
{
    SetCursorPos(point.x, point.y);
    Sleep(100);
    INPUT inputs[2]{};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Press and release go in one call, so no other input can come between them.
    SendInput(2, inputs, sizeof(INPUT));
    Sleep(300);
}

// Lets events reach this thread's handlers while waiting.
void Wait(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
}

} // namespace

// Returns 2 for a wrong command line, 1 for a failed check or a missing prerequisite, and 0
// otherwise.
int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fwprintf(stderr, L"usage: uia_client.exe BUTTONS_FILE\n");
        return 2;
    }
    const std::vector<Expected> elements = ReadElements(argv[1]);
    // Later code relies on this size: the loop over the children indexes elements up to 18, in
    // step with the 19 centres.
    if (elements.size() != 19) {
        std::fwprintf(stderr, L"FAIL: %ls lists %zu buttons, not 18\n", argv[1],
                      elements.size() - 1);
        return 1;
    }
    // In the multithreaded apartment COM calls the event handler on threads of its own, not
    // through this thread's message queue.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HWND window = nullptr;
    // Up to 300 tries 100 ms apart, about 30 seconds for the program to open its window.
    for (int i = 0; i < 300 && window == nullptr; ++i) {
        window = FindWindowW(nullptr, L"Orvinta");
        Sleep(100);
    }
    if (window == nullptr) {
        std::fwprintf(stderr, L"FAIL: no window titled Orvinta\n");
        return 1;
    }
    IUIAutomation* automation = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(CUIAutomation), nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IUIAutomation), reinterpret_cast<void**>(&automation)))) {
        std::fwprintf(stderr, L"FAIL: this system has no UI Automation client\n");
        return 1;
    }
    IUIAutomationElement* root = nullptr;
    Check(SUCCEEDED(automation->ElementFromHandle(window, &root)) && root != nullptr,
          L"the window's element");
    if (root == nullptr) {
        return 1;
    }
    Check(StringProperty(root, UIA_NamePropertyId) == L"Orvinta",
          L"the window's name: " + StringProperty(root, UIA_NamePropertyId));

    IUIAutomationCondition* all = nullptr;
    automation->CreateTrueCondition(&all);
    IUIAutomationElementArray* children = nullptr;
    root->FindAll(TreeScope_Children, all, &children);
    int count = 0;
    if (children != nullptr) {
        children->get_Length(&count);
    }
    // A wrong count does not stop the run yet: the elements that are there are still compared,
    // which helps to see which one is missing or extra.
    Check(count == 19, L"the display and 18 buttons, not " + std::to_wstring(count));
    // UI Automation gives rectangles on the screen, the expected ones are relative to the client
    // area. With the client area at 100,120 the display must be at 150,170,570,220.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    IUIAutomationElement* display = nullptr;
    POINT centres[19]{};
    for (int i = 0; i < count && i < 19; ++i) {
        IUIAutomationElement* element = nullptr;
        children->GetElement(i, &element);
        const Expected& expected = elements[static_cast<std::size_t>(i)];
        const std::wstring index = L"element " + std::to_wstring(i) + L": ";
        const std::wstring name = StringProperty(element, UIA_NamePropertyId);
        if (i > 0) {
            Check(name == expected.name, index + L"name " + name);
        }
        const std::wstring id = StringProperty(element, UIA_AutomationIdPropertyId);
        Check(id == expected.automationId, index + L"AutomationId " + id);
        const long type = LongProperty(element, UIA_ControlTypePropertyId);
        Check(type == expected.controlType, index + L"control type " + std::to_wstring(type));
        RECT rectangle{};
        element->get_CurrentBoundingRectangle(&rectangle);
        const RECT& want = expected.rectangle;
        Check(rectangle.left == origin.x + want.left && rectangle.top == origin.y + want.top &&
                  rectangle.right == origin.x + want.right &&
                  rectangle.bottom == origin.y + want.bottom,
              index + L"rectangle " + std::to_wstring(rectangle.left) + L"," +
                  std::to_wstring(rectangle.top) + L"," + std::to_wstring(rectangle.right) + L"," +
                  std::to_wstring(rectangle.bottom) + L" with the window at " +
                  std::to_wstring(origin.x) + L"," + std::to_wstring(origin.y));
        // Taken from the rectangle the program reported, not from the expected one, so the clicks
        // also prove that the reported places are where the buttons answer.
        centres[i] = {(rectangle.left + rectangle.right) / 2,
                      (rectangle.top + rectangle.bottom) / 2};
        // The display's element is kept, since its name is read again after the clicks.
        if (i == 0) {
            display = element;
        } else {
            element->Release();
        }
    }
    if (display == nullptr || count != 19) {
        return 1;
    }
    Check(StringProperty(display, UIA_NamePropertyId) == L"+",
          L"the display's name at start: " + StringProperty(display, UIA_NamePropertyId));

    // Registered before the first click so that no announcement is missed. The subtree scope takes
    // in events raised by the display, a child of the root.
    LiveRegionCounter liveRegions;
    automation->AddAutomationEventHandler(UIA_LiveRegionChangedEventId, root, TreeScope_Subtree,
                                          nullptr, &liveRegions);
    SetForegroundWindow(window);
    for (const wchar_t* label : {L"1", L"2", L"+", L"3", L"="}) {
        const auto button = std::find_if(elements.begin(), elements.end(),
                                         [&](const Expected& e) { return e.label == label; });
        // The position in elements is also the position in centres, both having the display at 0.
        ClickAt(centres[button - elements.begin()]);
    }
    std::wstring shown;
    // The program handles the clicks in its own time, so the name is polled for about 10 seconds,
    // ending as soon as it is right.
    for (int i = 0; i < 100 && shown != L"+15"; ++i) {
        Wait(100);
        shown = StringProperty(display, UIA_NamePropertyId);
    }
    Check(shown == L"+15", L"the display's name after clicking 1 2 + 3 =: " + shown);
    // The event may arrive after the name has already changed, hence one more second before
    // counting.
    Wait(1000);
    Check(liveRegions.count > 0, L"no LiveRegionChanged event");
    std::wprintf(L"%ls: 19 elements named as %ls says, display %ls, %d LiveRegionChanged events\n",
                 gFailures == 0 ? L"PASS" : L"FAILED", argv[1], shown.c_str(),
                 liveRegions.count.load());
    // Written out now: left to the exit, the line was now and then lost
    // under Wine 10, the status passing and the log empty.
    std::fflush(stdout);
    // Must come before the return, which destroys the counter the registration points to.
    automation->RemoveAllEventHandlers();
    return gFailures == 0 ? 0 : 1;
}
