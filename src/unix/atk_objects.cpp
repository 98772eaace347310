#include "atk_objects.h"

#include "accessible_tree.h"
#include "translation.h"

namespace {

// The application: its one child is the frame of the window it describes.
struct OrvintaApplication {
    AtkObject parent_instance;
    AccessibleTree* window;
};
struct OrvintaApplicationClass {
    AtkObjectClass parent_class;
};

// An object of the window: where it sits among its parent's children, its
// rectangle in layout coordinates and, for a button, the code it presses.
struct OrvintaNode {
    AtkObject parent_instance;
    AccessibleTree* tree;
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

OrvintaNode* Node(gpointer object)
{
    return static_cast<OrvintaNode*>(object);
}

// The states an object has beyond being enabled, sensitive, visible and
// showing, which every object is.
struct States {
    bool focusable = false;
    bool focused = false;
    bool active = false;
};

AtkStateSet* StateSetOf(States wanted)
{
    AtkStateSet* states = atk_state_set_new();
    for (const AtkStateType state :
         {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_SHOWING}) {
        atk_state_set_add_state(states, state);
    }
    if (wanted.focusable) {
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
    }
    if (wanted.focused) {
        atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    }
    if (wanted.active) {
        atk_state_set_add_state(states, ATK_STATE_ACTIVE);
    }
    return states;
}

gint ApplicationChildCount(AtkObject* object)
{
    return reinterpret_cast<OrvintaApplication*>(object)->window != nullptr ? 1 : 0;
}

AtkObject* ApplicationChild(AtkObject* object, gint index)
{
    const AccessibleTree* window = reinterpret_cast<OrvintaApplication*>(object)->window;
    if (window == nullptr || index != 0) {
        return nullptr;
    }
    return ATK_OBJECT(g_object_ref(window->frame));
}

G_DEFINE_TYPE(OrvintaApplication, orvinta_application, ATK_TYPE_OBJECT)

void orvinta_application_init(OrvintaApplication* application)
{
    application->window = nullptr;
}

void orvinta_application_class_init(OrvintaApplicationClass* type)
{
    AtkObjectClass* object = ATK_OBJECT_CLASS(type);
    object->get_n_children = ApplicationChildCount;
    object->ref_child = ApplicationChild;
}

gint IndexInParent(AtkObject* object)
{
    return Node(object)->index;
}

// Every object of the window has no children and only the common states
// unless its class says otherwise.
gint NoChildren(AtkObject*)
{
    return 0;
}

AtkObject* NoChild(AtkObject*, gint)
{
    return nullptr;
}

AtkStateSet* CommonStates(AtkObject*)
{
    return StateSetOf({});
}

G_DEFINE_TYPE(OrvintaNode, orvinta_node, ATK_TYPE_OBJECT)

void orvinta_node_init(OrvintaNode*) {}

void orvinta_node_class_init(OrvintaNodeClass* type)
{
    AtkObjectClass* object = ATK_OBJECT_CLASS(type);
    object->get_n_children = NoChildren;
    object->ref_child = NoChild;
    object->get_index_in_parent = IndexInParent;
    object->ref_state_set = CommonStates;
}

// The rectangle of an object, in device pixels: on the screen, in the
// window, or in its parent, which for the display and the buttons is the
// window's frame. The frame is the whole window, whatever size the window
// manager gave it; the others are where they are drawn in it.
void Extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
             AtkCoordType coordinates)
{
    const OrvintaNode& node = *Node(component);
    const bool isFrame = ATK_OBJECT(component) == node.tree->frame;
    // The server is asked only where the answer needs the window.
    const PixelRect window = isFrame || coordinates == ATK_XY_SCREEN ? node.tree->windowOnScreen()
                                                                     : PixelRect{0, 0, 0, 0};
    const PixelRect pixels = isFrame ? PixelRect{0, 0, window.width, window.height}
                                     : node.place.InPixels(node.tree->scale);
    *x = pixels.left;
    *y = pixels.top;
    *width = pixels.width;
    *height = pixels.height;
    if (coordinates == ATK_XY_SCREEN) {
        *x += window.left;
        *y += window.top;
    }
}

void ComponentInit(AtkComponentIface* component)
{
    component->get_extents = Extents;
}

// The frame: the display, then the buttons in the layout tables' order. It
// is active while the window has the focus.
gint FrameChildCount(AtkObject* object)
{
    return 1 + static_cast<gint>(Node(object)->tree->buttons.size());
}

AtkObject* FrameChild(AtkObject* object, gint index)
{
    const AccessibleTree& tree = *Node(object)->tree;
    if (index < 0 || index > static_cast<gint>(tree.buttons.size())) {
        return nullptr;
    }
    AtkObject* child =
        index == 0 ? tree.display : tree.buttons[static_cast<std::size_t>(index - 1)];
    return ATK_OBJECT(g_object_ref(child));
}

AtkStateSet* FrameStates(AtkObject* object)
{
    return StateSetOf({.active = Node(object)->tree->focused});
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
AtkStateSet* DisplayStates(AtkObject* object)
{
    return StateSetOf({.focusable = true, .focused = Node(object)->tree->focused});
}

G_DEFINE_TYPE_WITH_CODE(OrvintaDisplay, orvinta_display, orvinta_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ComponentInit))

void orvinta_display_init(OrvintaDisplay*) {}

void orvinta_display_class_init(OrvintaDisplayClass* type)
{
    ATK_OBJECT_CLASS(type)->ref_state_set = DisplayStates;
}

// A button: one action, "click", which queues its press for the frame loop.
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

void orvinta_button_class_init(OrvintaButtonClass*) {}

// The place, index and code an object of the window was made with.
struct NodePlace {
    int index;
    PanelPlace place;
    int code = -1;
};

AtkObject* MakeNode(GType type, AtkObject* parent, AccessibleTree& tree, const NodePlace& where,
                    AtkRole role, const char* name)
{
    auto* object = static_cast<AtkObject*>(g_object_new(type, nullptr));
    OrvintaNode& node = *Node(object);
    node.tree = &tree;
    node.index = where.index;
    node.code = where.code;
    node.place = where.place;
    atk_object_initialize(object, nullptr);
    atk_object_set_role(object, role);
    atk_object_set_name(object, name);
    atk_object_set_parent(object, parent);
    return object;
}

} // namespace

AtkObject* MakeApplication()
{
    auto* application =
        static_cast<AtkObject*>(g_object_new(orvinta_application_get_type(), nullptr));
    atk_object_initialize(application, nullptr);
    atk_object_set_role(application, ATK_ROLE_APPLICATION);
    atk_object_set_name(application, "Orvinta");
    return application;
}

bool DescribesWindow(AtkObject* application)
{
    return reinterpret_cast<OrvintaApplication*>(application)->window != nullptr;
}

void DescribeWindow(AtkObject* application, AccessibleTree& tree, const std::string& shown)
{
    tree.frame = MakeNode(orvinta_frame_get_type(), application, tree, {0, kWindowPlace},
                          ATK_ROLE_FRAME, "Orvinta");
    VisitAccessibleChildren([&](const PanelPlace& place, const ButtonPlace* button) {
        if (button == nullptr) {
            tree.display = MakeNode(orvinta_display_get_type(), tree.frame, tree, {0, place},
                                    ATK_ROLE_STATIC, shown.c_str());
            return;
        }
        const int index = static_cast<int>(tree.buttons.size()) + 1;
        tree.buttons.push_back(MakeNode(orvinta_button_get_type(), tree.frame, tree,
                                        {index, place, button->code}, ATK_ROLE_PUSH_BUTTON,
                                        button->SpokenNameTranslated()));
    });
    reinterpret_cast<OrvintaApplication*>(application)->window = &tree;
    g_signal_emit_by_name(application, "children-changed::add", 0, tree.frame);
}

void ForgetWindow(AtkObject* application, AccessibleTree& tree)
{
    reinterpret_cast<OrvintaApplication*>(application)->window = nullptr;
    g_signal_emit_by_name(application, "children-changed::remove", 0, tree.frame);
    for (AtkObject* object : tree.buttons) {
        g_object_unref(object);
    }
    g_object_unref(tree.display);
    g_object_unref(tree.frame);
}
