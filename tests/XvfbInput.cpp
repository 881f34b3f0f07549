#include "XvfbInput.h"

XvfbInput::XvfbInput(const std::string& display) : display_(display), input_(display_) {}

void XvfbInput::MovePointer(int x, int y)
{
    input_.MovePointer(x, y);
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
}
