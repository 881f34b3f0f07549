/*
 * Turns each input call into requests on a virtual pointer and a virtual keyboard over a Wayland
 * connection of its own. The constructor connects, lets the registry listener bind the seat and
 * the two managers, creates both devices and uploads a keymap; Key later searches that same keymap
 * to turn a name into a key code. The input calls queue their requests in libwayland's buffer, so
 * a caller runs Sync before it relies on their effect.
 */
#include "SwayInput.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// The output's layout size, which absolute motion is given against: its pixels at scale 1, and
// the same at scale 2, where the output's mode is twice as large.
constexpr unsigned kOutputWidth = 1280;
constexpr unsigned kOutputHeight = 720;
// What a wheel notch scrolls, in the units of wl_pointer's axis events, as libinput reports it.
constexpr int kNotchDistance = 15;

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version)
{
    // The data pointer is the `this` that the constructor registered with the listener, which
    // brings the C callback back to the object.
    static_cast<SwayInput*>(data)->Announce(registry, name, interface, version);
}

// libwayland needs a handler for each event it delivers, so removals get an empty one.
void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

// libwayland keeps the pointer to the listener and not a copy, so the table has to outlive the
// registry.
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

SwayInput::SwayInput(const std::string& socket)
{
    // libwayland takes a name that starts with a slash as the whole path and does not look at
    // XDG_RUNTIME_DIR.
    display_ = wl_display_connect(socket.c_str());
    if (display_ == nullptr) {
        throw std::runtime_error("cannot connect to the compositor at " + socket);
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // Blocks until the compositor has answered the registry request, so Announce has run for the
    // globals on offer before the pointers are tested.
    wl_display_roundtrip(display_);
    if (seat_ == nullptr || pointerManager_ == nullptr || keyboardManager_ == nullptr) {
        wl_display_disconnect(display_);
        throw std::runtime_error("the compositor offers no virtual pointer and keyboard");
    }
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointerManager_, seat_);
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboardManager_, seat_);

    // The US keymap, handed over in a sealed file as the protocol asks.
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    // A failure at any of the three xkbcommon steps passes on as null, so the one test of the text
    // covers them all.
    keymap_ = context_ ? xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS)
                       : nullptr;
    char* text = keymap_ ? xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    if (text == nullptr) {
        throw std::runtime_error("xkbcommon could not make the US keymap");
    }
    // The terminating zero is counted, written and announced as part of the keymap.
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("vantrel-keymap", MFD_CLOEXEC);
    // A short write counts as a failure, so a truncated keymap is not sent.
    const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
    std::free(text);
    if (!written) {
        throw std::runtime_error("cannot write the keymap for the compositor");
    }
    // The protocol demands a keymap before the first key event.
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<uint32_t>(size));
    Sync();
    close(fd);
}

SwayInput::~SwayInput()
{
    if (keyboard_ != nullptr) {
        zwp_virtual_keyboard_v1_destroy(keyboard_);
    }
    if (pointer_ != nullptr) {
        zwlr_virtual_pointer_v1_destroy(pointer_);
    }
    // Disconnecting does not flush, so the roundtrip carries the destroy requests to the
    // compositor first.
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
    if (keymap_ != nullptr) {
        xkb_keymap_unref(keymap_);
    }
    if (context_ != nullptr) {
        xkb_context_unref(context_);
    }
}

// Runs once for each announced global, inside the constructor's roundtrip. The first seat is kept,
// and version 1 is bound whatever the compositor announces.
void SwayInput::Announce(wl_registry* registry, unsigned name, const char* interface,
                         unsigned /*version*/)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat_ == nullptr) {
        seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        pointerManager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        keyboardManager_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}

void SwayInput::MovePointer(int x, int y)
{
    // The compositor scales the position by the two extents: 640, 360 is the middle of the output
    // at either scale. Negative values would wrap to huge ones in the cast.
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, Time(), static_cast<uint32_t>(x),
                                            static_cast<uint32_t>(y), kOutputWidth, kOutputHeight);
    // The frame ends the group of pointer events that belong together.
    zwlr_virtual_pointer_v1_frame(pointer_);
}

void SwayInput::Button(int button, bool pressed)
{
    // 1 is left, 2 is middle, and any other number becomes the right button.
    const uint32_t code = button == 1 ? BTN_LEFT : button == 2 ? BTN_MIDDLE : BTN_RIGHT;
    zwlr_virtual_pointer_v1_button(pointer_, Time(), code,
                                   pressed ? WL_POINTER_BUTTON_STATE_PRESSED
                                           : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
}

void SwayInput::WheelNotch(bool up)
{
    // Wayland's vertical axis grows toward the user: a turn up is negative.
    const int notches = up ? -1 : 1;
    zwlr_virtual_pointer_v1_axis_source(pointer_, WL_POINTER_AXIS_SOURCE_WHEEL);
    // One notch up gives a distance of -15 and a discrete step of -1, one down 15 and 1.
    zwlr_virtual_pointer_v1_axis_discrete(pointer_, Time(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_int(notches * kNotchDistance), notches);
    zwlr_virtual_pointer_v1_frame(pointer_);
}

void SwayInput::Key(const std::string& name, bool pressed)
{
    // An unknown name gives XKB_KEY_NoSymbol, which keeps the loop from running and ends in the
    // exception.
    const xkb_keysym_t symbol = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap_);
         symbol != XKB_KEY_NoSymbol && key <= xkb_keymap_max_keycode(keymap_); ++key) {
        // Level 0 is the plain key and level 1 the one with Shift. The level that matches is not
        // passed on: "a" and "A" both find keycode 38 and send 30, without Shift being added.
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const xkb_keysym_t* symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap_, key, 0, level, &symbols);
            if (count > 0 && symbols[0] == symbol) {
                // xkb's keycodes are the kernel's plus 8.
                zwp_virtual_keyboard_v1_key(keyboard_, Time(), key - 8,
                                            pressed ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                    : WL_KEYBOARD_KEY_STATE_RELEASED);
                return;
            }
        }
    }
    throw std::runtime_error("no key of the US keyboard has the keysym " + name);
}

void SwayInput::Sync()
{
    // Sends what is queued and waits until the compositor has processed it; other clients may
    // still have to react.
    wl_display_roundtrip(display_);
}

unsigned SwayInput::Time()
{
    // A counter and not a clock: the first event gets 10, the next 20.
    return time_ += 10;
}
