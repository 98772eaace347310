/*
 * Asks the X server for monitors, struts, window places and the screen's size, and returns them as
 * plain values; nothing is kept from one call to the next. ReadStruts goes to the xcb connection
 * beneath Xlib and sends its requests in batches before it takes their replies, so that many
 * windows cost a few round trips rather than several each. The other functions use Xlib and RandR
 * calls, one after another. Those that are given a window set an error trap first, since the
 * window can be destroyed between two requests.
 */
#include "x_monitors.h"

#include "x_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/Xrandr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

// Windows past so many are not looked at: a desktop has a few hundred.
constexpr std::size_t kMostWindows = 4096;
// A top-level window's ancestors are its frame's few windows.
constexpr int kMostAncestors = 16;
// The items of _NET_WM_STRUT_PARTIAL: left, right, top, bottom, then each
// edge's first and last pixel.
constexpr std::size_t kPartialStrutItems = 12;

// xcb allocates replies with malloc and leaves them to the caller to free, hence this deleter. A
// null reply makes an empty pointer, which tests false.
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> Owned(Reply* reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// A window's 32-bit CARDINAL or WINDOW items from a reply, none where it is
// of another type or format.
std::vector<std::uint32_t> Items(const xcb_get_property_reply_t* reply, xcb_atom_t type)
{
    // The reply is null where the request failed. A missing property comes back with type None and
    // format 0, so the same test turns it away.
    if (reply == nullptr || reply->type != type || reply->format != 32) {
        return {};
    }
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // The length is in bytes: 48 of them make 12 items.
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4;
    return {items, items + count};
}

// A strut's four reaches, and where given each edge's stretch; a plain
// _NET_WM_STRUT covers each edge whole.
void AddStruts(const std::vector<std::uint32_t>& items, std::vector<RoomStrut>& struts)
{
    using Edge = RoomStrut::Edge;
    // In the order of the property's items, since one index picks both the edge and its numbers.
    constexpr Edge kEdges[] = {Edge::Left, Edge::Right, Edge::Top, Edge::Bottom};
    const bool partial = items.size() >= kPartialStrutItems;
    // Reads four items unconditionally, so callers check the count first.
    for (std::size_t i = 0; i < 4; ++i) {
        if (items[i] == 0) {
            continue;
        }
        // What the CARDINALs' 32 bits say as numbers; judged later.
        const long first = partial ? static_cast<long>(items[4 + 2 * i]) : 0;
        // The stretches start at item 4, two items to an edge: the top edge, i = 2, runs from
        // items[8] to items[9]. A plain strut gets 0 to 65535, which no X screen's 16-bit size
        // exceeds.
        const long last = partial ? static_cast<long>(items[5 + 2 * i]) : 0xFFFF;
        struts.push_back({kEdges[i], static_cast<long>(items[i]), first, last});
    }
}

} // namespace

std::vector<RoomMonitor> ReadMonitors(Display* display)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The version is asked for only where the extension exists. XRRGetMonitors needs 1.5, so 1.4
    // gives an empty list while 1.5 and 2.0 go on.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5)) {
        return {};
    }
    std::vector<RoomMonitor> monitors;
    int count = 0;
    XRRMonitorInfo* described = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; described != nullptr && i < count; ++i) {
        const XRRMonitorInfo& monitor = described[i];
        monitors.push_back(
            {{monitor.x, monitor.y, monitor.width, monitor.height}, monitor.primary != 0});
    }
    if (described != nullptr) {
        XRRFreeMonitors(described);
    }
    return monitors;
}

// Works in three rounds, each sent whole before its replies are read: the client list and the
// root's children, then each child's own children, then two strut properties for each window
// found.
std::vector<RoomStrut> ReadStruts(Display* display, const StrutAtoms& atoms)
{
    xcb_connection_t* connection = XGetXCBConnection(display);
    const auto root = static_cast<xcb_window_t>(DefaultRootWindow(display));
    const auto clientList = static_cast<xcb_atom_t>(atoms.clientList);
    const auto partialStrut = static_cast<xcb_atom_t>(atoms.partialStrut);
    const auto strut = static_cast<xcb_atom_t>(atoms.strut);

    // Docks may be framed or not: the windows the manager lists, then the
    // root's children and theirs (the frames' clients), each asked once, at
    // most kMostWindows of them in all.
    const auto listCookie =
        xcb_get_property(connection, 0, root, clientList, XCB_ATOM_WINDOW, 0, kMostWindows);
    const auto treeCookie = xcb_query_tree(connection, root);
    // A set, as a window can be both in the manager's list and in the tree.
    std::set<xcb_window_t> windows;
    // The limit is tested before each insertion, so when it cuts, what was added first stays:
    // listed windows, then the root's children, then theirs.
    const auto add = [&windows](const xcb_window_t* first, std::size_t count) {
        for (std::size_t i = 0; i < count && windows.size() < kMostWindows; ++i) {
            windows.insert(first[i]);
        }
    };
    if (const auto list = Owned(xcb_get_property_reply(connection, listCookie, nullptr))) {
        const std::vector<std::uint32_t> listed = Items(list.get(), XCB_ATOM_WINDOW);
        add(listed.data(), listed.size());
    }
    std::vector<xcb_window_t> topLevel;
    if (const auto tree = Owned(xcb_query_tree_reply(connection, treeCookie, nullptr))) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const auto count = static_cast<std::size_t>(xcb_query_tree_children_length(tree.get()));
        // Copied out, because the children lie inside the reply, which is freed at the end of this
        // block.
        topLevel.assign(children, children + std::min(count, kMostWindows));
    }
    std::vector<xcb_query_tree_cookie_t> subtrees;
    subtrees.reserve(topLevel.size());
    for (const xcb_window_t window : topLevel) {
        subtrees.push_back(xcb_query_tree(connection, window));
    }
    add(topLevel.data(), topLevel.size());
    // Every reply is taken, past the most windows too, or xcb would keep it
    // for the connection's life.
    for (const xcb_query_tree_cookie_t cookie : subtrees) {
        xcb_generic_error_t* error = nullptr;
        const auto tree = Owned(xcb_query_tree_reply(connection, cookie, &error));
        // The error is the caller's to free, and is null where the query succeeded, which free
        // accepts. A window destroyed since the root was queried only loses its children here.
        std::free(error);
        if (tree) {
            add(xcb_query_tree_children(tree.get()),
                static_cast<std::size_t>(xcb_query_tree_children_length(tree.get())));
        }
    }
    // The window's number is not kept with the cookies, as a strut does not say whose it is.
    struct Asked {
        xcb_get_property_cookie_t partial;
        xcb_get_property_cookie_t plain;
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (const xcb_window_t window : windows) {
        asked.push_back({xcb_get_property(connection, 0, window, partialStrut, XCB_ATOM_CARDINAL, 0,
                                          kPartialStrutItems),
                         xcb_get_property(connection, 0, window, strut, XCB_ATOM_CARDINAL, 0, 4)});
    }
    std::vector<RoomStrut> struts;
    for (const Asked& cookies : asked) {
        // A window gone meanwhile answers with an error, which the reply
        // takes instead of Xlib's handler.
        xcb_generic_error_t* error = nullptr;
        const auto partial = Owned(xcb_get_property_reply(connection, cookies.partial, &error));
        std::free(error);
        error = nullptr;
        const auto plain = Owned(xcb_get_property_reply(connection, cookies.plain, &error));
        std::free(error);
        // Every reply is taken, past the most struts too.
        if (struts.size() >= kMostStruts) {
            continue;
        }
        // Twelve items settle it, even if all four reaches are zero: the plain strut is then not
        // looked at, so a window that sets both properties is not counted twice.
        if (const auto items = Items(partial.get(), XCB_ATOM_CARDINAL);
            items.size() == kPartialStrutItems) {
            AddStruts(items, struts);
        } else if (const auto edges = Items(plain.get(), XCB_ATOM_CARDINAL); edges.size() == 4) {
            AddStruts(edges, struts);
        }
    }
    return struts;
}

bool WindowManagerRuns(Display* display)
{
    XWindowAttributes root{};
    // all_event_masks joins what every client selected on the root, so another client's
    // redirection shows here, where your_event_mask would give only this connection's.
    return XGetWindowAttributes(display, DefaultRootWindow(display), &root) != 0 &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

bool Viewable(Display* display, Window window)
{
    const XErrorTrap trap(display);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && !trap.Caught() &&
           attributes.map_state == IsViewable;
}

std::optional<std::pair<int, int>> PointerPosition(Display* display)
{
    Window root = None, child = None;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &buttons)) {
        return std::nullopt;
    }
    return std::pair{rootX, rootY};
}

std::optional<FramedWindow> WindowAndFrame(Display* display, Window window)
{
    const XErrorTrap trap(display);
    const Window screenRoot = DefaultRootWindow(display);
    Window outer = window;
    // Climbs until the next parent is the root. For a client in a frame, the first query makes the
    // frame `outer` and the second stops there; an unframed window stops at once, as its own
    // frame.
    for (int depth = 0; depth < kMostAncestors; ++depth) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, outer, &root, &parent, &children, &count)) {
            return std::nullopt;
        }
        // Xlib allocates the list of children though only the parent is wanted.
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == screenRoot || parent == None) {
            break;
        }
        outer = parent;
    }
    // Each one's outer edges, its border included, on the screen.
    const auto place = [&](Window which) -> std::optional<RoomArea> {
        Window root = None, child = None;
        int x = 0, y = 0, rootX = 0, rootY = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        // XGetGeometry's x and y are relative to the parent, which for a framed window is not the
        // screen, so only the size and border are used from it. The place comes from translating
        // the window's own origin to the root.
        if (!XGetGeometry(display, which, &root, &x, &y, &width, &height, &border, &depth) ||
            !XTranslateCoordinates(display, which, screenRoot, 0, 0, &rootX, &rootY, &child)) {
            return std::nullopt;
        }
        // The origin lies inside the border, so the border is taken off the place and added twice
        // to the size: origin 102, border 2 and width 300 give x 100 and width 304. As a long it
        // keeps the subtraction signed for windows off the left or top.
        const long edge = border;
        return RoomArea{rootX - edge, rootY - edge, width + 2 * edge, height + 2 * edge};
    };
    const auto inner = place(window);
    const auto frame = place(outer);
    // Both places must be known: a window destroyed halfway gives nothing rather than half an
    // answer.
    if (!inner || !frame || trap.Caught()) {
        return std::nullopt;
    }
    return FramedWindow{*inner, *frame};
}

std::pair<int, int> ScreenSize(Display* display)
{
    Window root = None;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // Asks the server each time. Only if that fails are the sizes held in Xlib's Screen structure
    // used.
    if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                      &depth)) {
        const int screen = DefaultScreen(display);
        return {DisplayWidth(display, screen), DisplayHeight(display, screen)};
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}
