#pragma once

#include "XDisplay.h"

// Real input injected through the X server's XTEST extension: the server treats it as coming from
// the pointer and keyboard, so it reaches windows exactly as a user's input does.
class XTestInput {
public:
    // Throws std::runtime_error when the server has no XTEST extension.
    explicit XTestInput(const XDisplay& display);

    // Moves the pointer to a position on the root window.
    void MovePointer(int x, int y) const;
    // Presses and releases the key with this keysym name ("a", "space", "Escape", ...); keys the
    // keyboard map lacks are skipped.
    void TapKey(const char* name) const;
    // Presses and releases one pointer button where the pointer is.
    void ClickButton(unsigned button) const;
    // A key or a pointer button pressed or released alone, to hold it over other input.
    void KeyEvent(const char* name, bool pressed) const;
    void ButtonEvent(unsigned button, bool pressed) const;
    // Sends what was queued and waits until the server has taken it in.
    void Sync() const;
    // Whether the server has the pointer at this position on the root window: while a client
    // holds the pointer frozen, as a window manager does between a press and its decision on
    // it, the pointer's later events wait and the pointer stays where it was.
    bool PointerAt(int x, int y) const;

private:
    const XDisplay& display_;
};
