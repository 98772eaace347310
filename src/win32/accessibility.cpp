/*
 * Exposes the window, its display and its buttons to screen readers as a small tree of
 * reference-counted COM objects. The constructor builds the tree and then hooks the window
 * procedure, which hands out the root when UI Automation asks; clients reach the children from
 * there by navigation, by point or by focus. Text and focus flow outwards through ShowDisplay and
 * SetFocused, which store the new state before raising events. Presses flow inwards, as Invoke
 * queues a button's code until TakePresses collects it. The elements share one Tree through a
 * plain pointer, which the destructor clears because clients may keep elements longer than the
 * window lasts.
 */
#include "accessibility.h"

#include "accessibility_providers.h"
#include "accessible_tree.h"
#include "platform.h"
#include "ui_automation.h"
#include "utf16.h"
#include "window_subclasses.h"

#include <oleauto.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

// The window answers UI Automation's WM_GETOBJECT with a provider of the
// program's own: the root stands for the window (Windows adds the window's
// own properties through the host provider) and has the display and the
// buttons as its children. The providers use COM threading, so every call
// reaches them on the main thread while the frame loop pumps the window's
// messages.

namespace {

struct Tree;

// One class serves all three kinds of element, and myKind decides which interfaces and answers an
// object gives. An object can outlive the Tree, so each method that uses myTree checks it first
// and answers kElementNotAvailable once it is null. A new method that reads the tree needs the
// same check.
class Element final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public IRawElementProviderFragmentRoot,
                      public Uia::InvokeProvider {
public:
    enum class Kind { Root, Display, Button };

    Element(Tree* tree, Kind kind, int index, std::wstring name, std::wstring automationId,
            PanelPlace place, int code)
        : myTree(tree),
          myKind(kind),
          myIndex(index),
          myName(std::move(name)),
          myAutomationId(std::move(automationId)),
          myPlace(place),
          myCode(code)
    {
    }

    // The window is gone: clients that still hold the element learn so.
    void Disconnect() { myTree = nullptr; }
    void Rename(std::wstring name) { myName = std::move(name); }
    const std::wstring& Name() const { return myName; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    // Interlocked, as references may be taken and dropped on threads other than the one that runs
    // the window.
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&myReferences); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const LONG left = InterlockedDecrement(&myReferences);
        if (left == 0) {
            delete this;
        }
        return left;
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override
    {
        *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                                ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override;
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE
    get_HostRawElementProvider(IRawElementProviderSimple** provider) override;

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction,
                                       IRawElementProviderFragment** element) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) override;
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rectangle) override;
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override
    {
        *roots = nullptr;
        // A null array says that no other fragment root is hosted inside this element.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) override;

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE
    ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** element) override;
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** element) override;

    // IInvokeProvider
    HRESULT STDMETHODCALLTYPE Invoke() override;

private:
    // Private, so that an element can only be made with new and only Release can end it.
    ~Element() = default;

    // Not owned. Null after Disconnect, which is the sign that the window is gone.
    Tree* myTree;
    const Kind myKind;
    // The position among the root's children: the display first, then the
    // buttons in the layout tables' order.
    const int myIndex;
    // Changes only for the display, through Rename; the buttons keep the name they were made with.
    std::wstring myName;
    const std::wstring myAutomationId;
    const PanelPlace myPlace;
    // What Invoke queues for a button. The root and the display carry -1, which is never queued,
    // since neither offers the invoke interface.
    const int myCode;
    // Starts at 1: that first reference belongs to the Tree and is dropped in AccessibleWindow's
    // destructor.
    LONG myReferences = 1;
};

// The window's elements and what the frame loop and the providers pass
// each other.
struct Tree {
    Tree(HWND window, const PictureInWindow& scale)
        : window(window),
          scale(scale)
    {
    }

    HWND window;
    // A reference, not a copy: bounds and hit tests use the scale as it is at the time of the
    // call, so the caller's object has to outlive this one.
    const PictureInWindow& scale;
    Element* root = nullptr;
    // The display, then the buttons.
    std::vector<Element*> children;
    // Codes of the buttons pressed through Invoke, oldest first, until TakePresses empties the
    // list.
    std::vector<int> presses;
    bool focused = false;

    // Needs the display to be the first child; on an empty list front() would be undefined.
    Element* Display() const { return children.front(); }
};

// A BSTR that is freed unless handed to a VARIANT.
VARIANT StringVariant(const std::wstring& text)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    // The text is copied by length, so the VARIANT owns a string of its own. In GetPropertyValue
    // it passes to the caller; ShowDisplay clears its two itself.
    value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return value;
}

VARIANT LongVariant(long number)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

VARIANT BoolVariant(bool flag)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so a plain bool must not be stored here.
    value.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return value;
}

// Gives an element out through a COM out parameter with a reference added for the receiver, who
// has to release it. The interface is deduced from the parameter, and a null element gives a null
// result with S_OK.
template <typename Interface> HRESULT Hand(Element* element, Interface** out)
{
    *out = element;
    if (element != nullptr) {
        element->AddRef();
    }
    return S_OK;
}

// Each base interface has its own pointer within the object, so every answer is cast to the exact
// one asked for. IUnknown always goes through IRawElementProviderSimple, because COM compares
// IUnknown pointers to tell whether two interfaces belong to the same object. The root interface
// is refused to children, and the invoke interface to all but buttons.
HRESULT Element::QueryInterface(REFIID id, void** object)
{
    if (id == __uuidof(IUnknown) || id == __uuidof(IRawElementProviderSimple)) {
        *object = static_cast<IRawElementProviderSimple*>(this);
    } else if (id == __uuidof(IRawElementProviderFragment)) {
        *object = static_cast<IRawElementProviderFragment*>(this);
    } else if (id == __uuidof(IRawElementProviderFragmentRoot) && myKind == Kind::Root) {
        *object = static_cast<IRawElementProviderFragmentRoot*>(this);
    } else if (id == Uia::kInvokeProviderId && myKind == Kind::Button) {
        *object = static_cast<Uia::InvokeProvider*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT Element::GetPatternProvider(PATTERNID pattern, IUnknown** provider)
{
    *provider = nullptr;
    if (myTree == nullptr) {
        return Uia::kElementNotAvailable;
    }
    if (pattern == Uia::kInvokePattern && myKind == Kind::Button) {
        *provider = static_cast<Uia::InvokeProvider*>(this);
        // The pointer given out counts as a reference of the caller's. For other patterns or kinds
        // the result stays null with S_OK, which means the pattern is not supported.
        AddRef();
    }
    return S_OK;
}

HRESULT Element::GetPropertyValue(PROPERTYID property, VARIANT* value)
{
    // Leaves VT_EMPTY, which is also the answer for any property not handled below: UI Automation
    // then treats it as not supplied here.
    VariantInit(value);
    if (myTree == nullptr) {
        return Uia::kElementNotAvailable;
    }
    // The root's name, type and the rest come from the window itself.
    if (myKind == Kind::Root) {
        return S_OK;
    }
    const bool isDisplay = myKind == Kind::Display;
    switch (property) {
    case Uia::kNameProperty:
        *value = StringVariant(myName);
        break;
    case Uia::kAutomationIdProperty:
        *value = StringVariant(myAutomationId);
        break;
    case Uia::kControlTypeProperty:
        *value = LongVariant(isDisplay ? Uia::kTextControlType : Uia::kButtonControlType);
        break;
    case Uia::kIsKeyboardFocusableProperty:
        *value = BoolVariant(isDisplay);
        // Only the display takes the focus; the buttons are reached by navigation or by point.
        break;
    case Uia::kHasKeyboardFocusProperty:
        *value = BoolVariant(isDisplay && myTree->focused);
        break;
    case Uia::kLiveSettingProperty:
        // Marks the display as a live region whose changes are read out politely, without cutting
        // off speech. ShowDisplay raises the event that goes with it.
        if (isDisplay) {
            *value = LongVariant(Uia::kPolite);
        }
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT Element::get_HostRawElementProvider(IRawElementProviderSimple** provider)
{
    *provider = nullptr;
    if (myTree == nullptr) {
        return Uia::kElementNotAvailable;
    }
    // Only the root is backed by a real window; the children leave the result null.
    return myKind == Kind::Root ? UiaHostProviderFromHwnd(myTree->window, provider) : S_OK;
}

// Walks the tree by position in the children list. Where there is nothing in a direction, the
// answer is a null element with S_OK, not an error.
HRESULT Element::Navigate(NavigateDirection direction, IRawElementProviderFragment** element)
{
    *element = nullptr;
    if (myTree == nullptr) {
        return Uia::kElementNotAvailable;
    }
    const std::vector<Element*>& children = myTree->children;
    const int count = static_cast<int>(children.size());
    if (myKind == Kind::Root) {
        if (direction == NavigateDirection_FirstChild) {
            return Hand(children.front(), element);
        }
        if (direction == NavigateDirection_LastChild) {
            return Hand(children.back(), element);
        }
        // The root gives no parent or siblings, as its place among other windows is known from the
        // host provider.
        return S_OK;
    }
    switch (direction) {
    case NavigateDirection_Parent:
        return Hand(myTree->root, element);
    case NavigateDirection_NextSibling:
        // With three children, index 1 gives 2, while index 2 fails 2 + 1 < 3 and gives null.
        return myIndex + 1 < count ? Hand(children[myIndex + 1], element) : S_OK;
    case NavigateDirection_PreviousSibling:
        return myIndex > 0 ? Hand(children[myIndex - 1], element) : S_OK;
    default:
        return S_OK;
    }
}

HRESULT Element::GetRuntimeId(SAFEARRAY** id)
{
    *id = nullptr;
    if (myTree == nullptr) {
        return Uia::kElementNotAvailable;
    }
    if (myKind == Kind::Root) {
        return S_OK;
    }
    // Unique among the window's elements; UI Automation prefixes the window's.
    SAFEARRAY* parts = SafeArrayCreateVector(VT_I4, 0, 2);
    if (parts == nullptr) {
        return E_OUTOFMEMORY;
    }
    LONG index = 0;
    int part = Uia::kAppendRuntimeId;
    SafeArrayPutElement(parts, &index, &part);
    index = 1;
    // One more than the index, so the display (0) gets 1 and the first button (1) gets 2.
    // SafeArrayPutElement copies the value, which is why the same variable can serve for both
    // parts.
    part = myIndex + 1;
    SafeArrayPutElement(parts, &index, &part);
    *id = parts;
    return S_OK;
}

HRESULT Element::get_BoundingRectangle(UiaRect* rectangle)
{
    *rectangle = UiaRect{};
    if (myTree == nullptr) {
        return Uia::kElementNotAvailable;
    }
    if (myKind == Kind::Root) {
        return S_OK;
    }
    // UI Automation wants screen coordinates, while the places are within the client area. With
    // the client area's corner at (100, 50) on the screen, an element at (20, 10) in the window is
    // reported at (120, 60).
    POINT origin{0, 0};
    ClientToScreen(myTree->window, &origin);
    const PixelRect pixels = myPlace.InPixels(myTree->scale);
    rectangle->left = origin.x + pixels.left;
    rectangle->top = origin.y + pixels.top;
    rectangle->width = pixels.width;
    rectangle->height = pixels.height;
    return S_OK;
}

HRESULT Element::get_FragmentRoot(IRawElementProviderFragmentRoot** root)
{
    *root = nullptr;
    if (myTree == nullptr) {
        return Uia::kElementNotAvailable;
    }
    *root = myTree->root;
    myTree->root->AddRef();
    return S_OK;
}

HRESULT Element::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** element)
{
    *element = nullptr;
    if (myTree == nullptr) {
        return Uia::kElementNotAvailable;
    }
    // The reverse of get_BoundingRectangle: from the screen to the client area, with fractions cut
    // off, so 120.7 becomes 120.
    POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
    ScreenToClient(myTree->window, &point);
    for (Element* child : myTree->children) {
        if (child->myPlace.Contains(point.x, point.y, myTree->scale)) {
            return Hand(child, element);
        }
    }
    // A point in no child belongs to the root itself, the only kind for which QueryInterface gives
    // this interface.
    return Hand(this, element);
}

HRESULT Element::GetFocus(IRawElementProviderFragment** element)
{
    *element = nullptr;
    if (myTree == nullptr) {
        return Uia::kElementNotAvailable;
    }
    return myTree->focused ? Hand(myTree->Display(), element) : S_OK;
}

// Only queues the press: the frame loop runs it, as it runs a click.
HRESULT Element::Invoke()
{
    if (myTree == nullptr) {
        return Uia::kElementNotAvailable;
    }
    myTree->presses.push_back(myCode);
    // Says that the press was taken, not that its action is done: the code is still waiting in the
    // queue at this point.
    UiaRaiseAutomationEvent(this, Uia::kInvokedEvent);
    return S_OK;
}

// Window procedure laid over the window's own; data is the address of the Tree given to
// SetWindowSubclass. Everything but a request for the UI Automation root goes on to the next
// procedure, including WM_GETOBJECT for other object ids.
LRESULT CALLBACK AnswerUiAutomation(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR data)
{
    switch (message) {
    case WM_GETOBJECT:
        // Compared as 32 bits, since the id is a negative number that may arrive in a 64-bit
        // lParam without its sign extended.
        if (static_cast<LONG>(lParam) == Uia::kRootObjectId) {
            auto* tree = reinterpret_cast<Tree*>(data);
            return UiaReturnRawElementProvider(window, wParam, lParam, tree->root);
        }
        break;
    case WM_NCDESTROY:
        // A subclass has to be taken off before its window is gone; the message still goes on
        // below.
        RemoveWindowSubclass(window, AnswerUiAutomation, kAnswerUiAutomationSubclass);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

// Kept on the heap, so the address of the tree that the elements and the subclass hold stays the
// same.
struct AccessibleWindow::State {
    Tree tree;
    bool comStarted;
};

AccessibleWindow::AccessibleWindow(sf::WindowHandle window, const PictureInWindow& scale)
    : myState(new State{Tree(window, scale), false})
{
    // S_FALSE, for a thread where COM was already started, counts as success too and needs its own
    // CoUninitialize. A failure, such as a thread already in another threading mode, must not be
    // balanced by one.
    myState->comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    Tree& tree = myState->tree;
    tree.root = new Element(&tree, Element::Kind::Root, -1, L"Orvinta", L"", kWindowPlace, -1);
    VisitAccessibleChildren([&tree](const PanelPlace& place, const ButtonPlace* button) {
        // The size before the push is the position the new element will have: 0 for the display, 1
        // for the first button. Navigate relies on the two being equal.
        const int index = static_cast<int>(tree.children.size());
        tree.children.push_back(
            button == nullptr
                ? new Element(&tree, Element::Kind::Display, index, L"", L"display", place, -1)
                : new Element(&tree, Element::Kind::Button, index,
                              Utf16(button->SpokenNameTranslated()), Utf16(button->automationId),
                              place, button->code));
    });
    // Done last, because from here on a message can ask for tree.root.
    SetWindowSubclass(window, AnswerUiAutomation, kAnswerUiAutomationSubclass,
                      reinterpret_cast<DWORD_PTR>(&tree));
    LogDebug("screen readers: the UI Automation provider answers the window's WM_GETOBJECT");
}

AccessibleWindow::~AccessibleWindow()
{
    Tree& tree = myState->tree;
    // First, so that no later message can reach a tree that is being taken down.
    RemoveWindowSubclass(tree.window, AnswerUiAutomation, kAnswerUiAutomationSubclass);
    // Tells UI Automation the providers are gone with the window.
    UiaReturnRawElementProvider(tree.window, 0, 0, nullptr);
    for (Element* child : tree.children) {
        // Disconnect comes before Release: if a client still holds a reference the element lives
        // on, and must no longer point to the tree.
        child->Disconnect();
        child->Release();
    }
    tree.root->Disconnect();
    tree.root->Release();
    // After the elements are released, and only if the constructor's start of COM succeeded.
    if (myState->comStarted) {
        CoUninitialize();
    }
}

// The providers are only asked for once a client sends WM_GETOBJECT, so
// they are ready from the start; the display is told what it shows.
bool AccessibleWindow::Start(const std::string& shown)
{
    ShowDisplay(shown);
    return true;
}

// Gives the display its new text and tells listening clients. The text is stored even when nobody
// listens, so that a client that comes later reads the current one.
void AccessibleWindow::ShowDisplay(const std::string& shown)
{
    Element& display = *myState->tree.Display();
    const std::wstring name = Utf16(shown);
    // The same text again raises nothing, so calling this repeatedly does not make a screen reader
    // repeat itself.
    if (name == display.Name()) {
        return;
    }
    // Taken before Rename, which overwrites the old text. Rename in turn comes before the events,
    // so a client that reads the name in answer to one gets the new text.
    VARIANT before = StringVariant(display.Name());
    VARIANT after = StringVariant(name);
    display.Rename(name);
    if (UiaClientsAreListening()) {
        UiaRaiseAutomationPropertyChangedEvent(&display, Uia::kNameProperty, before, after);
        UiaRaiseAutomationEvent(&display, Uia::kLiveRegionChangedEvent);
    }
    VariantClear(&before);
    VariantClear(&after);
}

void AccessibleWindow::SetFocused(bool focused)
{
    Tree& tree = myState->tree;
    tree.focused = focused;
    // Only gaining the focus is announced; losing it just changes what GetFocus and the focus
    // property answer.
    if (focused && UiaClientsAreListening()) {
        UiaRaiseAutomationEvent(tree.Display(), Uia::kFocusChangedEvent);
    }
}

std::vector<int> AccessibleWindow::TakePresses()
{
    // Takes the list and leaves an empty one, so each press is handed over once. After presses of
    // codes 5 and 7 this gives {5, 7}, and the next call gives an empty list.
    return std::exchange(myState->tree.presses, {});
}

// Gives ProviderOf, a free function, its way to the window's state.
struct AccessibleWindowInternals {
    static const Tree& Of(const AccessibleWindow& window) { return window.myState->tree; }
};

// A negative index gives the root, 0 the display and 1 the first button; an index past the last
// child throws std::out_of_range. No reference is added, so the pointer is borrowed: a caller that
// keeps it beyond the window's life needs an AddRef of its own.
IRawElementProviderSimple* ProviderOf(const AccessibleWindow& window, int index)
{
    const Tree& tree = AccessibleWindowInternals::Of(window);
    return index < 0 ? static_cast<IRawElementProviderSimple*>(tree.root)
                     : tree.children.at(static_cast<std::size_t>(index));
}
