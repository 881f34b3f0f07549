#pragma once

#include "UserInput.h"
#include "XDisplay.h"
#include "XTestInput.h"

#include <string>

// Input on an X server through its XTEST extension, on a connection of its own.
class XvfbInput : public UserInput {
public:
    explicit XvfbInput(const std::string& display);

    void MovePointer(int x, int y) override;
    void Button(int button, bool pressed) override;
    void WheelNotch(bool up) override;
    void Key(const std::string& name, bool pressed) override;
    // Also waits until the pointer is where it was last moved: a window manager may hold the
    // pointer's events back while the keyboard's go on, so that keys after a drag would otherwise
    // reach the window before the drag.
    void Sync() override;

private:
    XDisplay display_;
    XTestInput input_;
    int pointerX_ = -1;
    int pointerY_ = -1;
};
