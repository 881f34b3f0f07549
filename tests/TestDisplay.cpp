/*
 * Maps each display kind to its name, its output scale and a running display, and holds the
 * clipboard step that displays share. StartDisplay is where a kind becomes an object; callers then
 * work through the TestDisplay interface alone.
 */
#include "TestDisplay.h"

#include "SwayDisplay.h"
#include "XvfbDisplay.h"

#include <chrono>
#include <thread>

namespace {

// No display server at all, as in an ssh session without forwarding, a service or a container.
class NoDisplay : public TestDisplay {
public:
    void Prepare(LaunchOptions& options) const override
    {
        // Appends, so variables that the caller already wanted unset stay in the list.
        options.unsetEnvironment.insert(options.unsetEnvironment.end(),
                                        {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"});
    }

    const ShownWindow* WaitForWindow(ChildProcess& /*program*/) override { return nullptr; }

    void Kill() override {}
};

}  // namespace

const char* NameOf(DisplayKind kind)
{
    switch (kind) {
    case DisplayKind::kNone:
        return "NoDisplay";
    case DisplayKind::kX11:
        return "X11";
    case DisplayKind::kX11Openbox:
        return "X11Openbox";
    case DisplayKind::kWayland:
        return "Wayland";
    case DisplayKind::kWaylandScale2:
        return "WaylandScale2";
    }
    return "Unknown";
}

int OutputScale(DisplayKind kind)
{
    // StartDisplay passes this same value to SwayDisplay, so the reported scale and the configured
    // one agree.
    return kind == DisplayKind::kWaylandScale2 ? 2 : 1;
}

void PrintTo(DisplayKind kind, std::ostream* out)
{
    *out << NameOf(kind);
}

std::unique_ptr<TestDisplay> StartDisplay(DisplayKind kind, const TitleMatch& title)
{
    switch (kind) {
    case DisplayKind::kX11:
        return std::make_unique<XvfbDisplay>(title);
    case DisplayKind::kX11Openbox:
        return std::make_unique<XvfbDisplay>(title, true);
    case DisplayKind::kWayland:
    case DisplayKind::kWaylandScale2:
        return std::make_unique<SwayDisplay>(title, OutputScale(kind));
    case DisplayKind::kNone:
        break;
    }
    // Reached by kNone and by a value outside the enumeration.
    return std::make_unique<NoDisplay>();
}

bool TestDisplay::SetClipboard(const std::string& text) const
{
    if (!Copy(text)) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A copy that succeeded may not be readable yet, so the text is read back until it matches. A
    // failed read is an empty optional, which differs from any text, even an empty one, and is
    // tried again until the deadline.
    while (Clipboard() != text) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
