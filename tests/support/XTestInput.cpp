/*
 * Injects pointer and keyboard events through a borrowed XDisplay, which must outlive this object.
 * The event methods queue requests without waiting for their effect, so a caller ends a batch with
 * Sync before looking at the result. PointerAt makes a round trip of its own, which also sends
 * what is queued.
 */
#include "XTestInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

XTestInput::XTestInput(const XDisplay& display) : display_(display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_.Handle(), &eventBase, &errorBase, &major, &minor)) {
        throw std::runtime_error("the X server has no XTEST extension");
    }
}

void XTestInput::MovePointer(int x, int y) const
{
    XTestFakeMotionEvent(display_.Handle(), DefaultScreen(display_.Handle()), x, y, CurrentTime);
}

void XTestInput::TapKey(const char* name) const
{
    const KeySym symbol = XStringToKeysym(name);
    // Zero is never a valid keycode, so it stands for both an unknown name and a key missing from
    // the map. No modifier is added: "A" normally taps the same key as "a", and Shift has to be
    // held through KeyEvent.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_.Handle(), symbol);
    if (code == 0) {
        return;
    }
    XTestFakeKeyEvent(display_.Handle(), code, True, CurrentTime);
    XTestFakeKeyEvent(display_.Handle(), code, False, CurrentTime);
}

void XTestInput::ClickButton(unsigned button) const
{
    XTestFakeButtonEvent(display_.Handle(), button, True, CurrentTime);
    XTestFakeButtonEvent(display_.Handle(), button, False, CurrentTime);
}

// A key pressed here stays down until a second call with the same name and false.
void XTestInput::KeyEvent(const char* name, bool pressed) const
{
    const KeySym symbol = XStringToKeysym(name);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_.Handle(), symbol);
    if (code != 0) {
        XTestFakeKeyEvent(display_.Handle(), code, pressed ? True : False, CurrentTime);
    }
}

void XTestInput::ButtonEvent(unsigned button, bool pressed) const
{
    XTestFakeButtonEvent(display_.Handle(), button, pressed ? True : False, CurrentTime);
}

void XTestInput::Sync() const
{
    XSync(display_.Handle(), False);
}

bool XTestInput::PointerAt(int x, int y) const
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned mask = 0;
    // The query is made on the root window, so the root coordinates are the ones to compare, and
    // they must match exactly.
    XQueryPointer(display_.Handle(), display_.Root(), &root, &child, &rootX, &rootY, &windowX,
                  &windowY, &mask);
    return rootX == x && rootY == y;
}
