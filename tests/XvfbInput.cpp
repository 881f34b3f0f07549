#include "XvfbInput.h"

#include <chrono>
#include <thread>

XvfbInput::XvfbInput(const std::string& display) : display_(display), input_(display_) {}

void XvfbInput::MovePointer(int x, int y)
{
    input_.MovePointer(x, y);
    pointerX_ = x;
    pointerY_ = y;
}

void XvfbInput::Button(int button, bool pressed)
{
    input_.ButtonEvent(static_cast<unsigned>(button), pressed);
}

void XvfbInput::WheelNotch(bool up)
{
    // The core protocol's wheel: button 4 turns it up, button 5 down.
    input_.ClickButton(up ? 4 : 5);
}

void XvfbInput::Key(const std::string& name, bool pressed)
{
    input_.KeyEvent(name.c_str(), pressed);
}

void XvfbInput::Sync()
{
    input_.Sync();
    if (pointerX_ < 0) {
        return;
    }
    // Openbox grabs the pointer at each press on a window and lets the press through once it has
    // focused and raised that window, which on a busy machine takes a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!input_.PointerAt(pointerX_, pointerY_) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
