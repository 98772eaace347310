#include "accessibility.h"

#include "atk_objects.h"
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

// The bridge's library, or why it could not be loaded.
struct LoadedBridge {
    void* library = nullptr;
    std::string error;
};

enum class BridgeState { Loading, Started, Absent };

// Starts the bridge from the main thread, as ATK needs, its library loaded.
bool StartLoadedBridge(const LoadedBridge& loaded)
{
    const auto start = loaded.library != nullptr
                           ? reinterpret_cast<decltype(&atk_bridge_adaptor_init)>(
                                 dlsym(loaded.library, "atk_bridge_adaptor_init"))
                           : nullptr;
    if (start == nullptr) {
        LogDebug("screen readers: the AT-SPI bridge cannot be loaded (" +
                 (loaded.library != nullptr ? std::string(dlerror()) : loaded.error) + ")");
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
BridgeState StartBridge()
{
    static std::optional<bool> started;
    static std::future<LoadedBridge> loading;
    if (started) {
        return *started ? BridgeState::Started : BridgeState::Absent;
    }
    if (!loading.valid()) {
        if (const std::optional<std::string> why = WhyNoAccessibilityBus()) {
            LogDebug("screen readers: the bridge is not started: " + *why);
            started = false;
            return BridgeState::Absent;
        }
        loading = std::async(std::launch::async, [] {
            LoadedBridge loaded;
            loaded.library = dlopen(kBridgeLibrary, RTLD_NOW | RTLD_LOCAL);
            if (loaded.library == nullptr) {
                loaded.error = dlerror();
            }
            return loaded;
        });
        return BridgeState::Loading;
    }
    if (loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return BridgeState::Loading;
    }
    started = StartLoadedBridge(loading.get());
    return *started ? BridgeState::Started : BridgeState::Absent;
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
        myState->scale, [connection, window] { return WindowOrigin(connection, window); });
    DescribeWindow(gApplication, tree, shown);
    // The window may have had the focus since before the bridge started.
    SetFocused(std::exchange(myState->focused, false));
    return true;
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
