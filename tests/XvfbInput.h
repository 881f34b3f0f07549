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
    void Sync() override;

private:
    XDisplay display_;
    XTestInput input_;
};
