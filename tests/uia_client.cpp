// A UI Automation client, as a Windows screen reader uses one: finds the
// running program's window, lists its elements (control types, names,
// AutomationIds, rectangles inside the window), clicks 1 2 + 3 = at the
// buttons' centres and reads the display's new name, and must receive the
// display's LiveRegionChanged event. The names are the ones of the language
// given (de or fr: the Windows user's language must be that one), English
// by default. Built by a mingw-w64 whose headers have the client interface
// (Debian 13's), and run under a Wine that has the client (Wine 10); exits
// 0 when everything holds.
//   uia_client.exe [de|fr]
#include <windows.h>

#include <ole2.h>
#include <uiautomation.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

// What one child of the window must report. The rectangle is relative to the client area, so the
// window's place on the screen is added before comparing, and right and bottom are the left and
// top plus the full size: 50 to 110 is 60 pixels wide.
struct Expected {
    const wchar_t* name;
    const wchar_t* automationId;
    long controlType;
    RECT rectangle; // left, top, right, bottom inside the window
};

// The order matters: entry i is compared with the window's child i, and both kNamed and the list
// of clicks in wmain refer to elements by these indices. The display's name is left empty because
// it changes while running and is checked separately.
const Expected kElements[] = {
    {L"", L"display", UIA_TextControlTypeId, {50, 50, 470, 100}},
    {L"7", L"button7", UIA_ButtonControlTypeId, {50, 150, 110, 210}},
    {L"8", L"button8", UIA_ButtonControlTypeId, {140, 150, 200, 210}},
    {L"9", L"button9", UIA_ButtonControlTypeId, {230, 150, 290, 210}},
    {L"4", L"button4", UIA_ButtonControlTypeId, {50, 240, 110, 300}},
    {L"5", L"button5", UIA_ButtonControlTypeId, {140, 240, 200, 300}},
    {L"6", L"button6", UIA_ButtonControlTypeId, {230, 240, 290, 300}},
    {L"1", L"button1", UIA_ButtonControlTypeId, {50, 330, 110, 390}},
    {L"2", L"button2", UIA_ButtonControlTypeId, {140, 330, 200, 390}},
    {L"3", L"button3", UIA_ButtonControlTypeId, {230, 330, 290, 390}},
    {L"Change sign", L"buttonChangesign", UIA_ButtonControlTypeId, {50, 420, 110, 480}},
    {L"0", L"button0", UIA_ButtonControlTypeId, {140, 420, 200, 480}},
    {L"Decimal point", L"buttonDecimalpoint", UIA_ButtonControlTypeId, {230, 420, 290, 480}},
    {L"Plus", L"buttonPlus", UIA_ButtonControlTypeId, {320, 150, 380, 210}},
    {L"Minus", L"buttonMinus", UIA_ButtonControlTypeId, {320, 240, 380, 300}},
    {L"Multiply", L"buttonMultiply", UIA_ButtonControlTypeId, {320, 330, 380, 390}},
    {L"Divide", L"buttonDivide", UIA_ButtonControlTypeId, {320, 420, 380, 480}},
    {L"Clear", L"buttonClear", UIA_ButtonControlTypeId, {410, 150, 470, 300}},
    {L"Equals", L"buttonEquals", UIA_ButtonControlTypeId, {410, 330, 470, 480}},
};

// The named buttons' names in other languages: their indices, then the names.
constexpr int kNamed[] = {10, 12, 13, 14, 15, 16, 17, 18};
// Runs parallel to kNamed, as kFrench does: position 1 holds the name for element 12, the decimal
// point.
const wchar_t* const kGerman[] = {L"Vorzeichen wechseln", L"Komma",   L"Plus",  L"Minus", L"Mal",
                                  L"Geteilt durch",       L"Löschen", L"Gleich"};
const wchar_t* const kFrench[] = {L"Changer de signe", L"Virgule", L"Plus",    L"Moins",
                                  L"Multiplier",       L"Diviser", L"Effacer", L"Égal"};

// The name the element must have in the language.
std::wstring ExpectedName(int index, const std::wstring& language)
{
    // Index 12 in "de" matches at i = 1 and gives "Komma". Digits, and any language other than de
    // or fr, fall through to the name in kElements. The bound 8 is the length of kNamed and of
    // both name tables, so all of them must change together.
    for (int i = 0; i < 8; ++i) {
        if (kNamed[i] == index && language == L"de") {
            return kGerman[i];
        }
        if (kNamed[i] == index && language == L"fr") {
            return kFrench[i];
        }
    }
    return kElements[index].name;
}

// Failures are counted rather than ending the run at once, so one run can report several
// mismatches; the count decides the exit status.
int gFailures = 0;

void Check(bool condition, const std::wstring& what)
{
    if (!condition) {
        ++gFailures;
        std::fwprintf(stderr, L"FAIL: %ls\n", what.c_str());
    }
}

// Passing TRUE asks UI Automation not to substitute a default for an unsupported property, so
// "(none)" can be told apart from a name that is really empty. The text is copied before
// VariantClear frees the BSTR.
std::wstring StringProperty(IUIAutomationElement* element, PROPERTYID property)
{
    VARIANT value;
    VariantInit(&value);
    std::wstring text = L"(none)";
    const HRESULT read = element->GetCurrentPropertyValueEx(property, TRUE, &value);
    if (SUCCEEDED(read) && value.vt == VT_BSTR) {
        text = value.bstrVal;
    }
    VariantClear(&value);
    return text;
}

// Gives -1 when the property can't be read or isn't a 32-bit integer, which matches none of the
// control types expected.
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
    // Atomic because, in the multithreaded apartment wmain joins, the handler can be called on
    // another thread while wmain reads the count.
    std::atomic<int> count{0};

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (id == __uuidof(IUnknown) || id == __uuidof(IUIAutomationEventHandler)) {
            *object = static_cast<IUIAutomationEventHandler*>(this);
            // COM expects a reference to be added here, but this object's lifetime doesn't depend
            // on a count, so there is nothing to add.
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on wmain's stack and is never deleted through Release, so fixed counts are
    // enough. It must therefore outlive its registration.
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

// Takes screen coordinates. The two inputs carry no position and act wherever the cursor is, so it
// has to be moved first. The pauses let the move arrive before the press, and keep successive
// clicks apart.
void ClickAt(POINT point)
{
    SetCursorPos(point.x, point.y);
    Sleep(100);
    INPUT inputs[2]{};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
    Sleep(300);
}

// Lets events reach this thread's handlers while waiting.
void Wait(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps to zero: from 0xFFFFFFF0 to
    // 0x10 is 32 ms.
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring language = argc > 1 ? argv[1] : L"en";
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HWND window = nullptr;
    // Tries for about 30 s, 300 times 100 ms, so the program may be started at the same time as
    // this client.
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
    // Takes direct children only, in the order that kElements relies on.
    root->FindAll(TreeScope_Children, all, &children);
    int count = 0;
    if (children != nullptr) {
        children->get_Length(&count);
    }
    Check(count == 19, L"the display and 18 buttons, not " + std::to_wstring(count));
    // UI Automation gives rectangles in screen coordinates, so the client area's corner is needed
    // to compare them. With the corner at (100, 80), button7 must start at (150, 230).
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    IUIAutomationElement* display = nullptr;
    POINT centres[19]{};
    // The second bound keeps kElements and centres from being overrun when the window has more
    // children than expected.
    for (int i = 0; i < count && i < 19; ++i) {
        IUIAutomationElement* element = nullptr;
        children->GetElement(i, &element);
        const Expected& expected = kElements[i];
        const std::wstring index = L"element " + std::to_wstring(i) + L": ";
        const std::wstring name = StringProperty(element, UIA_NamePropertyId);
        if (i > 0) {
            Check(name == ExpectedName(i, language), index + L"name " + name);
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
        // Worked out from the rectangle reported, not from the table, so the clicks also test that
        // the reported places are where the buttons answer. For button7 it is the origin plus (80,
        // 180).
        centres[i] = {(rectangle.left + rectangle.right) / 2,
                      (rectangle.top + rectangle.bottom) / 2};
        // The display's element is kept, as its name is read again after the clicks.
        if (i == 0) {
            display = element;
        } else {
            element->Release();
        }
    }
    // With another number of children the indices clicked below could mean other buttons.
    if (display == nullptr || count != 19) {
        return 1;
    }
    Check(StringProperty(display, UIA_NamePropertyId) == L"+",
          L"the display's name at start: " + StringProperty(display, UIA_NamePropertyId));

    // Registered before the first click so that no change is missed; the subtree scope takes in
    // the window's element and everything beneath it.
    LiveRegionCounter liveRegions;
    automation->AddAutomationEventHandler(UIA_LiveRegionChangedEventId, root, TreeScope_Subtree,
                                          nullptr, &liveRegions);
    SetForegroundWindow(window);
    // 1, 2, Plus, 3, Equals: the children's indices.
    for (const int index : {7, 8, 13, 9, 18}) {
        ClickAt(centres[index]);
    }
    std::wstring shown;
    // Polls for about 10 s, as the name may change some time after the last click. Waiting through
    // Wait keeps messages dispatched meanwhile.
    for (int i = 0; i < 100 && shown != L"+15"; ++i) {
        Wait(100);
        shown = StringProperty(display, UIA_NamePropertyId);
    }
    Check(shown == L"+15", L"the display's name after clicking 1 2 + 3 =: " + shown);
    // An event may arrive later than the new name can be read, so it gets another second. One
    // event is enough, whatever the number of clicks.
    Wait(1000);
    Check(liveRegions.count > 0, L"no LiveRegionChanged event");
    std::wprintf(L"%ls: 19 elements named in %ls, display %ls, %d LiveRegionChanged events\n",
                 gFailures == 0 ? L"PASS" : L"FAILED", language.c_str(), shown.c_str(),
                 liveRegions.count.load());
    // Must come before wmain returns, because the handler registered is a local object.
    automation->RemoveAllEventHandlers();
    return gFailures == 0 ? 0 : 1;
}
