#pragma once

#include "ShownWindow.h"
#include "SwayClient.h"

#include <string>

// A client's window in sway, found by its exact title; its area is in the layout's coordinates,
// which at output scale 1 are the output's pixels.
class SwayWindow : public ShownWindow {
public:
    SwayWindow(const SwayClient& sway, std::string title);

    std::optional<WindowArea> Area() const override;
    // The window's area of the output, captured by grim.
    std::optional<Picture> ReadPixels() const override;
    // The compositor's close request, what sway's kill command sends.
    void RequestClose() const override;

private:
    const SwayClient& sway_;
    std::string title_;
};
