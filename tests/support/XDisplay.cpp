/*
 * Wraps one Xlib connection and answers questions about windows that may vanish between two
 * requests. Requests that can fail sit between TrapErrors, which clears a process-wide flag, and
 * ErrorsSince, which waits for the server and reads it. WaitForTopLevel polls FindTopLevel, which
 * walks down the window tree and asks TitleOf about each viewable window. These brackets do not
 * nest: a TrapErrors inside another bracket wipes what the outer one recorded, so a result must be
 * checked before a helper that traps is called.
 */
#include "XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <stdexcept>
#include <utility>
#include <thread>
#include <vector>

namespace {

// Set by the error handler; Xlib reports errors through a plain function, so this is global.
bool errorSeen = false;

// Xlib ignores the returned value; what counts is that the handler returns, since Xlib's default
// one ends the process. It must not send requests on the display itself.
int RecordError(Display* /*display*/, XErrorEvent* /*event*/)
{
    errorSeen = true;
    return 0;
}

}  // namespace

XDisplay::XDisplay(const std::string& name)
{
    display_ = XOpenDisplay(name.c_str());
    if (display_ == nullptr) {
        throw std::runtime_error("cannot open X display " + name);
    }
    XSetErrorHandler(RecordError);
}

// Closing the connection also makes the server destroy windows still left from MapNewWindow.
XDisplay::~XDisplay()
{
    XCloseDisplay(display_);
}

Display* XDisplay::Handle() const
{
    return display_;
}

Window XDisplay::Root() const
{
    return DefaultRootWindow(display_);
}

Atom XDisplay::Intern(const char* name) const
{
    return XInternAtom(display_, name, False);
}

bool XDisplay::HasWindowManager() const
{
    TrapErrors();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A property that is absent or of another type still gives Success, only with no items, so the
    // count is checked too.
    const int status = XGetWindowProperty(display_, Root(), Intern("_NET_SUPPORTING_WM_CHECK"), 0,
                                          1, False, XA_WINDOW, &type, &format, &count, &after,
                                          &data);
    const bool named = status == Success && !ErrorsSince() && data != nullptr && count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return named;
}

void XDisplay::ListenToRoot() const
{
    // This replaces the event mask this connection had on the root. The sync makes the selection
    // effective before returning, so a window reparented right afterwards is not missed.
    XSelectInput(display_, Root(), SubstructureNotifyMask);
    XSync(display_, False);
}

std::vector<XWindowId> XDisplay::ReparentedFromRoot() const
{
    // The round trip brings every event the server has already sent into the local queue, which
    // the non-blocking checks below then drain.
    XSync(display_, False);
    std::vector<XWindowId> windows;
    XEvent event;
    while (XCheckTypedEvent(display_, ReparentNotify, &event)) {
        // Keeps the reports made to the root about windows that left it; a window moved back to
        // the root has the root as its new parent and is passed over.
        if (event.xreparent.event == Root() && event.xreparent.parent != Root()) {
            windows.push_back(event.xreparent.window);
        }
    }
    // The other structure events are of no use here and would only pile up.
    while (XCheckWindowEvent(display_, Root(), SubstructureNotifyMask, &event)) {
    }
    return windows;
}

XWindowId XDisplay::MapNewWindow() const
{
    const Window window = XCreateSimpleWindow(display_, Root(), 0, 0, 16, 16, 0, 0, 0);
    MapWindow(window);
    return window;
}

void XDisplay::MapWindow(XWindowId window) const
{
    XMapWindow(display_, window);
    XSync(display_, False);
}

void XDisplay::DestroyWindow(XWindowId window) const
{
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

// The sync comes first so that late errors of earlier requests arrive before the flag is cleared;
// the other way round they would be blamed on the next requests.
void XDisplay::TrapErrors() const
{
    XSync(display_, False);
    errorSeen = false;
}

// Reading does not clear the flag, so it can be asked several times within one bracket.
bool XDisplay::ErrorsSince() const
{
    XSync(display_, False);
    return errorSeen;
}

std::optional<std::string> XDisplay::TitleOf(XWindowId window) const
{
    TrapErrors();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so 1 << 16 reads up to 262144 bytes of title.
    const int status = XGetWindowProperty(display_, window, Intern("_NET_WM_NAME"), 0, 1 << 16,
                                          False, Intern("UTF8_STRING"), &type, &format, &count,
                                          &after, &data);
    const bool utf8 = status == Success && !ErrorsSince() && data != nullptr && format == 8 &&
                      type == Intern("UTF8_STRING");
    std::string title = utf8 ? std::string(reinterpret_cast<const char*>(data), count) : "";
    if (data != nullptr) {
        XFree(data);
    }
    // An empty _NET_WM_NAME of the right type is still an answer and does not fall back to
    // WM_NAME.
    if (utf8) {
        return title;
    }
    TrapErrors();
    XTextProperty name{};
    if (XGetWMName(display_, window, &name) == 0 || ErrorsSince() || name.value == nullptr) {
        return std::nullopt;
    }
    char** list = nullptr;
    int pieces = 0;
    const int converted = Xutf8TextPropertyToTextList(display_, &name, &list, &pieces);
    XFree(name.value);
    // Negative results are failures; a positive one counts characters that could not be converted,
    // and that title is still used.
    if (converted < Success || list == nullptr) {
        return std::nullopt;
    }
    // The title is still empty here, and the pieces are joined without a separator: "ab" and "cd"
    // give "abcd".
    for (int i = 0; i < pieces; ++i) {
        title += list[i];
    }
    XFreeStringList(list);
    return title;
}

// Searches breadth-first, so a match nearer the root wins over a deeper one. The three rounds look
// at the root's children, grandchildren and great-grandchildren.
std::optional<XWindowId> XDisplay::FindTopLevel(const TitleMatch& title) const
{
    // A window manager puts each application window into a frame of its own, one or two levels
    // below the root; an application's own child windows have no title and are passed over.
    constexpr int kDepth = 3;
    std::vector<Window> level = {Root()};
    for (int depth = 0; depth < kDepth && !level.empty(); ++depth) {
        std::vector<Window> below;
        for (const Window parentWindow : level) {
            TrapErrors();
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display_, parentWindow, &root, &parent, &children, &count) == 0 ||
                ErrorsSince()) {
                continue;
            }
            // XQueryTree lists siblings from bottom to top, so of two matching siblings the lower
            // one is found first.
            below.insert(below.end(), children, children + count);
            if (children != nullptr) {
                XFree(children);
            }
        }
        for (const Window window : below) {
            // Any window may be destroyed between the query and these requests; then it is skipped.
            TrapErrors();
            XWindowAttributes attributes;
            // IsViewable also requires every ancestor to be mapped, so a mapped client inside an
            // unmapped frame does not count.
            if (XGetWindowAttributes(display_, window, &attributes) == 0 || ErrorsSince() ||
                attributes.map_state != IsViewable) {
                continue;
            }
            const std::optional<std::string> windowTitle = TitleOf(window);
            if (windowTitle && title.Matches(*windowTitle)) {
                return window;
            }
        }
        level = std::move(below);
    }
    return std::nullopt;
}

// Looks before checking the clock, so a zero timeout still searches once. If searches take no
// time, 120 ms gives looks at 0, 50, 100 and 150 ms, the last one past the deadline.
std::optional<XWindowId> XDisplay::WaitForTopLevel(const TitleMatch& title,
                                                std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const std::optional<XWindowId> window = FindTopLevel(title)) {
            return window;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
