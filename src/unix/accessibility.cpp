#include "accessibility.h"

#include "atk_objects.h"
#include "glib_pump.h"
#include "platform.h"
#include "session_bus.h"
#include "x_connection.h"

#include <X11/Xlib.h>
#include <atk-bridge.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

// Screen readers reach the window through atk-bridge, which answers their
// requests from GLib's default main context; the frame loop runs that once a
// pass (glib_pump.h), so every request is answered on the main thread
// between frames. The objects themselves are in atk_objects.cpp.

namespace {

// The bridge's library, by the name its ABI has always had.
constexpr const char* kBridgeLibrary = "libatk-bridge-2.0.so.0";

// ATK's root, for the whole process: the bridge, once started, keeps
// pointing at it.
AtkObject* gApplication = nullptr;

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

// Why no accessibility bus can be reached without starting a session bus,
// if none can; NO_AT_BRIDGE=1 turns the bridge off, as it does in GTK
// programs.
std::optional<std::string> WhyNoAccessibilityBus()
{
    if (const char* off = std::getenv("NO_AT_BRIDGE");
        off != nullptr && std::strcmp(off, "1") == 0) {
        return "NO_AT_BRIDGE=1";
    }
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return std::nullopt;
    }
    if (SessionBusReachable()) {
        return std::nullopt;
    }
    return "no session bus to reach, and none is started";
}

// With a session bus but no AT-SPI service on it, the bridge's D-Bus layer
// warns on standard error; no service simply means no screen reader.
void DropBusWarnings(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// The bridge is started once per process and kept: it holds the connection
// to the accessibility bus, and ATK's root is the application object.
bool StartBridge()
{
    static const bool started = [] {
        if (const std::optional<std::string> why = WhyNoAccessibilityBus()) {
            LogDebug("screen readers: the bridge is not started: " + *why);
            return false;
        }
        gApplication = MakeApplication();
        auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
        util->get_root = Root;
        util->get_toolkit_name = ToolkitName;
        util->get_toolkit_version = ToolkitVersion;
        g_log_set_handler("dbind",
                          static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                          DropBusWarnings, nullptr);
        // Loaded only now, after the first frame: the bridge and the D-Bus
        // libraries it brings would otherwise be loaded before it. It is
        // kept for the life of the process, as the bridge is.
        void* library = dlopen(kBridgeLibrary, RTLD_NOW | RTLD_LOCAL);
        const auto start = library != nullptr
                               ? reinterpret_cast<decltype(&atk_bridge_adaptor_init)>(
                                     dlsym(library, "atk_bridge_adaptor_init"))
                               : nullptr;
        if (start == nullptr) {
            LogDebug(std::string("screen readers: the AT-SPI bridge cannot be loaded (") +
                     dlerror() + ")");
            return false;
        }
        const bool bridged = start(nullptr, nullptr) == 0;
        LogDebug(bridged ? "screen readers: the AT-SPI bridge is started"
                         : "screen readers: the AT-SPI bridge failed to start");
        return bridged;
    }();
    return started;
}

// Where the window's top-left corner is on the screen.
ScreenPoint WindowOrigin(::Display* connection, ::Window window)
{
    ScreenPoint origin{0, 0};
    ::Window child = 0;
    // SFML's window, asked about on another connection: it may be gone.
    const XErrorTrap trap(connection);
    XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, &origin.x,
                          &origin.y, &child);
    return origin;
}

} // namespace

// The window's objects exist once the bridge has started; until then the
// window's focus is only noted.
struct AccessibleWindow::State {
    sf::WindowHandle window;
    const DeviceScale& scale;
    bool focused = false;
    std::optional<AccessibleTree> tree;
};

AccessibleWindow::AccessibleWindow(sf::WindowHandle window, const DeviceScale& scale)
    : myState(new State{window, scale, false, std::nullopt})
{
}

void AccessibleWindow::Start(const std::string& shown)
{
    ::Display* connection = ProgramConnection();
    if (myState->tree || connection == nullptr || !StartBridge() || DescribesWindow(gApplication)) {
        return;
    }
    const ::Window window = myState->window;
    AccessibleTree& tree = myState->tree.emplace(
        myState->scale, [connection, window] { return WindowOrigin(connection, window); });
    DescribeWindow(gApplication, tree, shown);
    // The window may have had the focus since before the bridge started.
    SetFocused(std::exchange(myState->focused, false));
}

AccessibleWindow::~AccessibleWindow()
{
    if (!myState->tree) {
        return;
    }
    ForgetWindow(gApplication, *myState->tree);
    // Answers still owed for the objects just gone go out now.
    PumpMainContextWithoutWaiting();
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
    AccessibleTree& tree = *myState->tree;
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
    return std::exchange(myState->tree->presses, {});
}
