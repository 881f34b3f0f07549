#pragma once

#include "ChildProcess.h"
#include "SwayClient.h"
#include "SwayWindow.h"
#include "TestDisplay.h"

#include <memory>
#include <string>

// A private headless sway, drawing with its software renderer into one output whose layout is
// 1280 × 720 at any scale, with no XWayland, no input devices and no borders; a window titled
// "Vantrel", or "Vantrel Explorer" and more, floats at the output's top left corner at the size it
// asks for, so the output shows it pixel for pixel. At scale 2 the output has 2560 × 1440 pixels,
// as a high-density screen, and a window's point spans two of them each way. Sway refuses to run
// as root: as root it runs as nobody, in a runtime directory of its own that nobody owns, and the
// program, swaymsg and grim reach it there as root. The directory is removed with the server.
class SwayDisplay : public TestDisplay {
public:
    explicit SwayDisplay(TitleMatch title = "Vantrel", int scale = 1);
    ~SwayDisplay() override;
    SwayDisplay(const SwayDisplay&) = delete;
    SwayDisplay& operator=(const SwayDisplay&) = delete;

    // The program is asked for SDL2's Wayland driver, with no X display to fall back on.
    void Prepare(LaunchOptions& options) const override;
    const ShownWindow* WaitForWindow(ChildProcess& program) override;
    void Kill() override;

    const SwayClient& Client() const;

    // Through a virtual pointer and keyboard of the test's own; the clipboard through wl-paste and
    // wl-copy.
    std::unique_ptr<UserInput> Input() override;
    std::optional<std::string> Clipboard() const override;

protected:
    bool Copy(const std::string& text) const override;

private:
    TitleMatch title_;
    std::string runtimeDirectory_;
    std::unique_ptr<ChildProcess> sway_;
    std::unique_ptr<SwayClient> client_;
    std::unique_ptr<SwayWindow> window_;
};
