#pragma once

#include <string>

// Pointer and keyboard input as a user gives it, reaching the program through its display server
// as a device's input does. Positions are on the screen: the root window of an X server, the
// output of a compositor.
class UserInput {
public:
    virtual ~UserInput() = default;

    virtual void MovePointer(int x, int y) = 0;
    // Presses or releases a pointer button: 1 the left, 3 the right.
    virtual void Button(int button, bool pressed) = 0;
    // One notch of the wheel, away from the user (up) or toward them.
    virtual void WheelNotch(bool up) = 0;
    // Presses or releases the key of an X keysym name: "d", "Home", "Shift_L", "bracketright".
    // Throws std::runtime_error for a name that no key of the keyboard has.
    virtual void Key(const std::string& name, bool pressed) = 0;
    // Returns once the server has taken in everything sent so far.
    virtual void Sync() = 0;
};
