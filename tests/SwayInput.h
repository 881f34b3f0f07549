#pragma once

#include "UserInput.h"

#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct xkb_context;
struct xkb_keymap;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

// Input on a wlroots compositor such as sway through a virtual pointer and a virtual keyboard of
// the test's own, which the compositor adds to its seat as devices: a headless sway has no other.
// The keyboard has the US layout, and keys are found by the keysyms of its first two levels.
class SwayInput final : public UserInput {
public:
    // Connects to the compositor's socket, a path; throws std::runtime_error when it cannot, or
    // when the compositor offers no virtual devices.
    explicit SwayInput(const std::string& socket);
    ~SwayInput() override;
    SwayInput(const SwayInput&) = delete;
    SwayInput& operator=(const SwayInput&) = delete;

    void MovePointer(int x, int y) override;
    void Button(int button, bool pressed) override;
    void WheelNotch(bool up) override;
    void Key(const std::string& name, bool pressed) override;
    void Sync() override;

    // The registry's listener, which notes the globals it needs.
    void Announce(wl_registry* registry, unsigned name, const char* interface, unsigned version);

private:
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* pointerManager_ = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    unsigned time_ = 0;

    // A timestamp in milliseconds that grows with every event.
    unsigned Time();
};
