#include "accessibility.h"

#include "atk_objects.h"
#include "gio_functions.h"
#include "glib_pump.h"
#include "platform.h"
#include "session_bus.h"
#include "x_connection.h"

#include <X11/Xlib.h>
#include <atk-bridge.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <stop_token>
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

// Whether the session bus answers the question the bridge asks it first,
// asked here in the background. Without AT_SPI_BUS_ADDRESS, the bridge asks
// the session bus for the accessibility bus's address and waits for the
// answer on the main thread: a bus that takes the connection and never
// answers would hold the window still for good, and one that starts the
// accessibility bus on demand would hold it while it starts. Any answer,
// an error too, comes as fast to the bridge after this one; where GIO cannot
// be loaded, nothing can be asked first, and the bridge is started as it
// was.
bool SessionBusAnswersTheBridge(const std::stop_token& stop)
{
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return true;
    }
    const GioFunctions* gio = LoadGio();
    if (gio == nullptr) {
        return true;
    }
    return AskCancellably(*gio, stop, [gio](GCancellable* cancellable) {
        GDBusConnection* bus = JoinSessionBus(*gio, cancellable, "screen readers");
        if (bus == nullptr) {
            return false;
        }
        GError* error = nullptr;
        GVariant* reply = gio->dbus_connection_call_sync(
            bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
            G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable, &error);
        bool answered = true;
        if (reply != nullptr) {
            g_variant_unref(reply);
        } else {
            // A D-Bus error is the bus's answer; the rest (a timeout, a
            // closed connection, the program ending) is not.
            answered = error->domain == gio->dbus_error_quark() ||
                       g_error_matches(error, gio->io_error_quark(), G_IO_ERROR_DBUS_ERROR);
            if (!answered) {
                LogDebug(std::string("screen readers: the session bus did not answer (") +
                         error->message + ")");
            }
            g_error_free(error);
        }
        g_object_unref(bus);
        return answered;
    });
}

// The bridge's library, or why it is not started.
struct LoadedBridge {
    void* library = nullptr;
    std::string whyNot;
};

// Loads the bridge's library once the session bus has answered: run by a
// thread of its own.
LoadedBridge LoadBridge(const std::stop_token& stop)
{
    LoadedBridge loaded;
    if (!SessionBusAnswersTheBridge(stop)) {
        loaded.whyNot = "the session bus did not answer";
        return loaded;
    }
    loaded.library = dlopen(kBridgeLibrary, RTLD_NOW | RTLD_LOCAL);
    if (loaded.library == nullptr) {
        loaded.whyNot = std::string("its library cannot be loaded: ") + dlerror();
    }
    return loaded;
}

enum class BridgeState { Loading, Started, Absent };

// Starts the bridge from the main thread, as ATK needs, its library loaded.
bool StartLoadedBridge(const LoadedBridge& loaded)
{
    const auto start = loaded.library != nullptr
                           ? reinterpret_cast<decltype(&atk_bridge_adaptor_init)>(
                                 dlsym(loaded.library, "atk_bridge_adaptor_init"))
                           : nullptr;
    if (start == nullptr) {
        LogDebug("screen readers: the AT-SPI bridge is not started (" +
                 (loaded.library != nullptr ? std::string(dlerror()) : loaded.whyNot) + ")");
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
    const bool bridged = start(nullptr, nullptr) == 0;
    LogDebug(bridged ? "screen readers: the AT-SPI bridge is started"
                     : "screen readers: the AT-SPI bridge failed to start");
    return bridged;
}

// The bridge is started once per process and kept: it holds the connection
// to the accessibility bus, and ATK's root is the application object. Its
// library and the D-Bus libraries it brings are loaded only after the first
// frame, and in the background, as that takes several milliseconds that keys
// typed meanwhile would otherwise wait for; the library is kept for the life
// of the process, as the bridge is.
struct Bridge {
    std::optional<bool> started;
    // Gives up waiting for the session bus.
    std::stop_source stop;
    std::future<LoadedBridge> loading;
};

Bridge& ProcessBridge()
{
    static Bridge bridge;
    return bridge;
}

BridgeState StartBridge()
{
    Bridge& bridge = ProcessBridge();
    if (bridge.started) {
        return *bridge.started ? BridgeState::Started : BridgeState::Absent;
    }
    if (!bridge.loading.valid()) {
        if (const std::optional<std::string> why = WhyNoAccessibilityBus()) {
            LogDebug("screen readers: the bridge is not started: " + *why);
            bridge.started = false;
            return BridgeState::Absent;
        }
        bridge.loading = std::async(std::launch::async,
                                    [stop = bridge.stop.get_token()] { return LoadBridge(stop); });
        return BridgeState::Loading;
    }
    if (bridge.loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return BridgeState::Loading;
    }
    bridge.started = StartLoadedBridge(bridge.loading.get());
    return *bridge.started ? BridgeState::Started : BridgeState::Absent;
}

// Where the window is on the screen, and its size.
PixelRect WindowOnScreen(::Display* connection, ::Window window)
{
    PixelRect area{0, 0, 0, 0};
    ::Window child = 0;
    XWindowAttributes attributes{};
    // SFML's window, asked about on another connection: it may be gone.
    const XErrorTrap trap(connection);
    XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, &area.left,
                          &area.top, &child);
    if (XGetWindowAttributes(connection, window, &attributes) != 0) {
        area.width = attributes.width;
        area.height = attributes.height;
    }
    return area;
}

} // namespace

// The window's objects exist once the bridge has started; until then the
// window's focus is only noted.
struct AccessibleWindow::State {
    sf::WindowHandle window;
    const PictureInWindow& scale;
    bool focused = false;
    std::optional<AccessibleTree> tree;
};

AccessibleWindow::AccessibleWindow(sf::WindowHandle window, const PictureInWindow& scale)
    : myState(new State{window, scale, false, std::nullopt})
{
}

bool AccessibleWindow::Start(const std::string& shown)
{
    ::Display* connection = ProgramConnection();
    if (myState->tree || connection == nullptr) {
        return true;
    }
    switch (StartBridge()) {
    case BridgeState::Loading:
        return false;
    case BridgeState::Absent:
        return true;
    case BridgeState::Started:
    default:
        break;
    }
    if (DescribesWindow(gApplication)) {
        return true;
    }
    const ::Window window = myState->window;
    AccessibleTree& tree = myState->tree.emplace(
        myState->scale, [connection, window] { return WindowOnScreen(connection, window); });
    DescribeWindow(gApplication, tree, shown);
    // The window may have had the focus since before the bridge started.
    SetFocused(std::exchange(myState->focused, false));
    return true;
}

AccessibleWindow::~AccessibleWindow()
{
    // A bridge still waiting for the session bus will not be started.
    ProcessBridge().stop.request_stop();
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
