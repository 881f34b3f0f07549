#pragma once

#include "ShownWindow.h"
#include "SwayClient.h"

#include <string>

// A client's window in sway, found by its title; its area is in the layout's coordinates,
// which at output scale 1 are the output's pixels, and its pixels are read at the output's scale.
class SwayWindow : public ShownWindow {
public:
    SwayWindow(const SwayClient& sway, TitleMatch title);

    std::optional<WindowArea> Area() const override;
    // The window's area of the output, captured by grim in the output's own pixels: at scale 2,
    // twice the area's width and height.
    std::optional<Picture> ReadPixels() const override;
    // The compositor's close request, what sway's kill command sends.
    void RequestClose() const override;
    std::optional<std::string> Title() const override;
    // Sway's resize command, which a floating window takes as it is, and its move back to the
    // output's top left corner: sway keeps a resized floating window's centre where it was, so a
    // window made taller than it opened would reach above the output, where no capture sees it.
    bool Resize(int width, int height) const override;

private:
    const SwayClient& sway_;
    TitleMatch title_;
};
