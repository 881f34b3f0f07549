#include "XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Set by the error handler; Xlib reports errors through a plain function, so this is global.
bool errorSeen = false;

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

void XDisplay::TrapErrors() const
{
    XSync(display_, False);
    errorSeen = false;
}

bool XDisplay::ErrorsSince() const
{
    XSync(display_, False);
    return errorSeen;
}

std::optional<XWindowId> XDisplay::FindTopLevel(const TitleMatch& title) const
{
    TrapErrors();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, Root(), &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    const std::vector<Window> windows(children, children + count);
    if (children != nullptr) {
        XFree(children);
    }

    for (const Window window : windows) {
        // Any window may be destroyed between the query and these requests; then it is skipped.
        TrapErrors();
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window, &attributes) == 0 || ErrorsSince() ||
            attributes.map_state != IsViewable) {
            continue;
        }
        XTextProperty name{};
        const bool named = XGetWMName(display_, window, &name) != 0 && !ErrorsSince();
        if (!named || name.value == nullptr) {
            continue;
        }
        const std::string windowTitle(reinterpret_cast<const char*>(name.value), name.nitems);
        XFree(name.value);
        if (title.Matches(windowTitle)) {
            return window;
        }
    }
    return std::nullopt;
}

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
