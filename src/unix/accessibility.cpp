#include "accessibility.h"

#include "layout.h"
#include "session_bus.h"
#include "x_connection.h"

#include <X11/Xlib.h>
#include <atk-bridge.h>
#include <atk/atk.h>
#include <glib.h>

#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The accessible objects are ATK objects of the program's own, handed to
// AT-SPI by atk-bridge as toolkits without GTK do: ATK's utility class is
// told which object is the application's root. The bridge answers requests
// from the default GLib main context, which the frame loop iterates once per
// pass, so every request is answered on the main thread between frames.

namespace {

constexpr PanelPlace kWholeWindow{0, 0, 520, 520};

struct Tree;

// Every object: where it sits among its parent's children and, for the
// objects shown in the window, its rectangle in layout coordinates.
struct OrvintaNode {
    AtkObject parent_instance;
    Tree* tree;
    int index;
    int code;
    PanelPlace place;
};
struct OrvintaNodeClass {
    AtkObjectClass parent_class;
};

struct OrvintaFrame {
    OrvintaNode parent_instance;
};
struct OrvintaFrameClass {
    OrvintaNodeClass parent_class;
};

struct OrvintaDisplay {
    OrvintaNode parent_instance;
};
struct OrvintaDisplayClass {
    OrvintaNodeClass parent_class;
};

struct OrvintaButton {
    OrvintaNode parent_instance;
};
struct OrvintaButtonClass {
    OrvintaNodeClass parent_class;
};

// The window's objects; the application object outlives them, as ATK's
// root must stay valid for the whole process.
struct Tree {
    Tree(::Display* connection, ::Window window, const DeviceScale& scale)
        : connection(connection),
          window(window),
          scale(scale)
    {
    }

    ::Display* connection;
    ::Window window;
    const DeviceScale& scale;
    AtkObject* frame = nullptr;
    AtkObject* display = nullptr;
    std::vector<AtkObject*> buttons;
    std::vector<int> presses;
    bool focused = false;
};

AtkObject* gApplication = nullptr;
Tree* gTree = nullptr;

OrvintaNode* Node(gpointer object)
{
    return static_cast<OrvintaNode*>(object);
}

AtkStateSet* StatesOf(bool focusable, bool focused, bool active)
{
    AtkStateSet* states = atk_state_set_new();
    for (const AtkStateType state :
         {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_SHOWING}) {
        atk_state_set_add_state(states, state);
    }
    if (focusable) {
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
    }
    if (focused) {
        atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    }
    if (active) {
        atk_state_set_add_state(states, ATK_STATE_ACTIVE);
    }
    return states;
}

// The application: the window's frame is its only child, while it is open.
gint ApplicationChildCount(AtkObject*)
{
    return gTree != nullptr ? 1 : 0;
}

AtkObject* ApplicationChild(AtkObject*, gint index)
{
    if (gTree == nullptr || index != 0) {
        return nullptr;
    }
    return ATK_OBJECT(g_object_ref(gTree->frame));
}

gint IndexInParent(AtkObject* object)
{
    return Node(object)->index;
}

G_DEFINE_TYPE(OrvintaNode, orvinta_node, ATK_TYPE_OBJECT)

void orvinta_node_init(OrvintaNode*) {}

void orvinta_node_class_init(OrvintaNodeClass* type)
{
    AtkObjectClass* object = ATK_OBJECT_CLASS(type);
    object->get_n_children = ApplicationChildCount;
    object->ref_child = ApplicationChild;
    object->get_index_in_parent = IndexInParent;
}

// The rectangle of an object shown in the window, in device pixels: on the
// screen, in the window, or in its parent, which for the display and the
// buttons is the window's frame.
void Extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
             AtkCoordType coordinates)
{
    const OrvintaNode& node = *Node(component);
    const DeviceScale& scale = node.tree->scale;
    const int left = scale.Pixels(node.place.left), top = scale.Pixels(node.place.top);
    *x = left;
    *y = top;
    *width = scale.Pixels(node.place.left + node.place.width) - left;
    *height = scale.Pixels(node.place.top + node.place.height) - top;
    if (coordinates == ATK_XY_SCREEN) {
        int windowX = 0, windowY = 0;
        ::Window child = 0;
        const Tree& tree = *node.tree;
        XTranslateCoordinates(tree.connection, tree.window, DefaultRootWindow(tree.connection), 0,
                              0, &windowX, &windowY, &child);
        *x += windowX;
        *y += windowY;
    }
}

void ComponentInit(AtkComponentIface* component)
{
    component->get_extents = Extents;
}

// The frame: the display, then the buttons in the layout tables' order.
gint FrameChildCount(AtkObject* object)
{
    return 1 + static_cast<gint>(Node(object)->tree->buttons.size());
}

AtkObject* FrameChild(AtkObject* object, gint index)
{
    const Tree& tree = *Node(object)->tree;
    if (index < 0 || index > static_cast<gint>(tree.buttons.size())) {
        return nullptr;
    }
    AtkObject* child =
        index == 0 ? tree.display : tree.buttons[static_cast<std::size_t>(index - 1)];
    return ATK_OBJECT(g_object_ref(child));
}

AtkStateSet* FrameStates(AtkObject* object)
{
    return StatesOf(false, false, Node(object)->tree->focused);
}

void WindowInit(AtkWindowIface*) {}

G_DEFINE_TYPE_WITH_CODE(OrvintaFrame, orvinta_frame, orvinta_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, WindowInit))

void orvinta_frame_init(OrvintaFrame*) {}

void orvinta_frame_class_init(OrvintaFrameClass* type)
{
    AtkObjectClass* object = ATK_OBJECT_CLASS(type);
    object->get_n_children = FrameChildCount;
    object->ref_child = FrameChild;
    object->ref_state_set = FrameStates;
}

// The display: a static text whose name is what it shows. It holds the focus
// while the window has it, as the keys act on it. Screen readers present a
// name change of the focused object, but ignore those of a label; of a text
// entry they would say the name and then the contents. It has no text
// interface: Orca 48 and later keep a non-editable object's text from the
// first time they read it, and would say that instead of the new contents.
gint NoChildren(AtkObject*)
{
    return 0;
}

AtkObject* NoChild(AtkObject*, gint)
{
    return nullptr;
}

// The display and the buttons have no children; their states are their own.
void InitLeafClass(gpointer type, AtkStateSet* (*states)(AtkObject*))
{
    AtkObjectClass* object = ATK_OBJECT_CLASS(type);
    object->get_n_children = NoChildren;
    object->ref_child = NoChild;
    object->ref_state_set = states;
}

AtkStateSet* DisplayStates(AtkObject* object)
{
    const bool focused = Node(object)->tree->focused;
    return StatesOf(true, focused, false);
}

G_DEFINE_TYPE_WITH_CODE(OrvintaDisplay, orvinta_display, orvinta_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ComponentInit))

void orvinta_display_init(OrvintaDisplay*) {}

void orvinta_display_class_init(OrvintaDisplayClass* type)
{
    InitLeafClass(type, DisplayStates);
}

// A button: one action, "click", which queues its press for the frame loop.
AtkStateSet* ButtonStates(AtkObject*)
{
    return StatesOf(false, false, false);
}

gint ActionCount(AtkAction*)
{
    return 1;
}

const gchar* ActionName(AtkAction*, gint index)
{
    return index == 0 ? "click" : nullptr;
}

const gchar* LocalizedActionName(AtkAction*, gint index)
{
    // TRANSLATORS: the one action of a button, as a screen reader may name it.
    return index == 0 ? Translated("click") : nullptr;
}

const gchar* ActionDescription(AtkAction*, gint index)
{
    return index == 0 ? Translated("Presses the button") : nullptr;
}

gboolean RunAction(AtkAction* action, gint index)
{
    if (index != 0) {
        return FALSE;
    }
    const OrvintaNode& node = *Node(action);
    node.tree->presses.push_back(node.code);
    return TRUE;
}

void ActionInit(AtkActionIface* action)
{
    action->get_n_actions = ActionCount;
    action->get_name = ActionName;
    action->get_localized_name = LocalizedActionName;
    action->get_description = ActionDescription;
    action->do_action = RunAction;
}

G_DEFINE_TYPE_WITH_CODE(OrvintaButton, orvinta_button, orvinta_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ActionInit))

void orvinta_button_init(OrvintaButton*) {}

void orvinta_button_class_init(OrvintaButtonClass* type)
{
    InitLeafClass(type, ButtonStates);
}

AtkObject* MakeNode(GType type, AtkObject* parent, Tree* tree, int index, AtkRole role,
                    const char* name, PanelPlace place, int code = -1)
{
    auto* object = static_cast<AtkObject*>(g_object_new(type, nullptr));
    OrvintaNode& node = *Node(object);
    node.tree = tree;
    node.index = index;
    node.code = code;
    node.place = place;
    atk_object_initialize(object, nullptr);
    atk_object_set_role(object, role);
    atk_object_set_name(object, name);
    if (parent != nullptr) {
        atk_object_set_parent(object, parent);
    }
    return object;
}

AtkObject* Root()
{
    return gApplication;
}

const gchar* ToolkitName()
{
    return "Orvinta";
}

const gchar* ToolkitVersion()
{
    return "1";
}

// Whether an accessibility bus can be reached without starting a session
// bus; NO_AT_BRIDGE=1 turns the bridge off, as it does in GTK programs.
bool AccessibilityBusReachable()
{
    if (const char* off = std::getenv("NO_AT_BRIDGE");
        off != nullptr && std::strcmp(off, "1") == 0) {
        return false;
    }
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return true;
    }
    return SessionBusReachable();
}

// With a session bus but no AT-SPI service on it, the bridge's D-Bus layer
// warns on standard error; no service simply means no screen reader.
void DropBusWarnings(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// The bridge is started once per process and kept: it holds the connection
// to the accessibility bus, and ATK's root is the application object.
bool StartBridge()
{
    static const bool started = [] {
        if (!AccessibilityBusReachable()) {
            return false;
        }
        gApplication = MakeNode(orvinta_node_get_type(), nullptr, nullptr, -1, ATK_ROLE_APPLICATION,
                                "Orvinta", kWholeWindow);
        auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
        util->get_root = Root;
        util->get_toolkit_name = ToolkitName;
        util->get_toolkit_version = ToolkitVersion;
        g_log_set_handler("dbind",
                          static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                          DropBusWarnings, nullptr);
        return atk_bridge_adaptor_init(nullptr, nullptr) == 0;
    }();
    return started;
}

gboolean NoteTimeout(gpointer timedOut)
{
    *static_cast<bool*>(timedOut) = true;
    return G_SOURCE_REMOVE;
}

// Waits up to the given time for a request and answers it; false when none came.
bool ServeNextRequest(guint milliseconds)
{
    bool timedOut = false;
    GSource* timeout = g_timeout_source_new(milliseconds);
    g_source_set_callback(timeout, NoteTimeout, &timedOut, nullptr);
    g_source_attach(timeout, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(timeout);
    g_source_unref(timeout);
    return !timedOut;
}

// Answers the requests waiting. A screen reader asks one question at a time
// and each answer brings the next, so while they keep coming the frame waits
// a moment for the next one, for at most half a frame; an idle frame only
// looks.
void ServeRequests()
{
    constexpr gint64 kBudgetMicroseconds = 8000;
    constexpr guint kGapMilliseconds = 2;
    if (!g_main_context_iteration(nullptr, FALSE)) {
        return;
    }
    const gint64 deadline = g_get_monotonic_time() + kBudgetMicroseconds;
    while (g_get_monotonic_time() < deadline && ServeNextRequest(kGapMilliseconds)) {
    }
}

} // namespace

// The window's tree exists once the bridge has started; until then the
// window's focus is only noted.
struct AccessibleWindow::State {
    sf::WindowHandle window;
    const DeviceScale& scale;
    bool focused = false;
    std::unique_ptr<Tree> tree;
};

AccessibleWindow::AccessibleWindow(sf::WindowHandle window, const DeviceScale& scale)
    : myState(new State{window, scale, false, nullptr})
{
}

void AccessibleWindow::Start(const std::string& shown)
{
    ::Display* connection = ProgramConnection();
    if (myState->tree || gTree != nullptr || connection == nullptr || !StartBridge()) {
        return;
    }
    myState->tree = std::make_unique<Tree>(connection, myState->window, myState->scale);
    Tree& tree = *myState->tree;
    tree.frame = MakeNode(orvinta_frame_get_type(), gApplication, &tree, 0, ATK_ROLE_FRAME,
                          "Orvinta", kWholeWindow);
    tree.display = MakeNode(orvinta_display_get_type(), tree.frame, &tree, 0, ATK_ROLE_STATIC,
                            shown.c_str(), kDisplayPlace);
    for (std::span<const ButtonPlace> group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            tree.buttons.push_back(MakeNode(orvinta_button_get_type(), tree.frame, &tree,
                                            static_cast<int>(tree.buttons.size()) + 1,
                                            ATK_ROLE_PUSH_BUTTON, place.SpokenNameTranslated(),
                                            place.area, place.code));
        }
    }
    gTree = &tree;
    g_signal_emit_by_name(gApplication, "children-changed::add", 0, tree.frame);
    // The window may have had the focus since before the bridge started.
    const bool focused = std::exchange(myState->focused, false);
    SetFocused(focused);
}

AccessibleWindow::~AccessibleWindow()
{
    if (!myState->tree) {
        return;
    }
    Tree& tree = *myState->tree;
    gTree = nullptr;
    g_signal_emit_by_name(gApplication, "children-changed::remove", 0, tree.frame);
    for (AtkObject* object : tree.buttons) {
        g_object_unref(object);
    }
    g_object_unref(tree.display);
    g_object_unref(tree.frame);
    // Answers still owed for the objects just gone go out now.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void AccessibleWindow::ShowDisplay(const std::string& shown)
{
    if (!myState->tree || shown == atk_object_get_name(myState->tree->display)) {
        return;
    }
    atk_object_set_name(myState->tree->display, shown.c_str());
}

void AccessibleWindow::SetFocused(bool focused)
{
    if (!myState->tree) {
        myState->focused = focused;
        return;
    }
    Tree& tree = *myState->tree;
    if (focused == tree.focused) {
        return;
    }
    tree.focused = focused;
    atk_object_notify_state_change(tree.frame, ATK_STATE_ACTIVE, focused);
    g_signal_emit_by_name(tree.frame, focused ? "activate" : "deactivate");
    atk_object_notify_state_change(tree.display, ATK_STATE_FOCUSED, focused);
}

std::vector<int> AccessibleWindow::TakePresses()
{
    if (!myState->tree) {
        return {};
    }
    ServeRequests();
    return std::exchange(myState->tree->presses, {});
}
