#include "SwayClient.h"

#include "ChildProcess.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace {

// swaymsg and grim answer in milliseconds; this only keeps a hung one from hanging the test.
constexpr std::chrono::seconds kToolTimeout(30);

// The decimal integer at the start of the text, blanks before it skipped; nothing when there is
// none.
std::optional<int> IntegerAt(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// The number after the next `"key":` at or after `from` in JSON.
std::optional<int> NumberAfter(const std::string& json, const std::string& key, std::size_t from)
{
    const std::string marker = "\"" + key + "\":";
    const std::size_t at = json.find(marker, from);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return IntegerAt(json.c_str() + at + marker.size());
}

// The JSON string that starts with the quote at `at`, its escapes undone; `end` is set to just
// past its closing quote.
std::string StringAt(const std::string& json, std::size_t at, std::size_t& end)
{
    std::string text;
    end = at + 1;
    while (end < json.size() && json[end] != '"') {
        if (json[end] == '\\' && end + 1 < json.size()) {
            ++end;
        }
        text += json[end++];
    }
    ++end;
    return text;
}

// A binary PPM (P6, maximum value 255) as grim writes it.
std::optional<Picture> FromPpm(const std::string& ppm)
{
    std::size_t at = 0;
    auto field = [&]() -> std::string {
        while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at])) != 0) {
            ++at;
        }
        const std::size_t start = at;
        while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at])) == 0) {
            ++at;
        }
        return ppm.substr(start, at - start);
    };
    if (field() != "P6") {
        return std::nullopt;
    }
    const std::optional<int> width = IntegerAt(field().c_str());
    const std::optional<int> height = IntegerAt(field().c_str());
    const std::string maximum = field();
    if (!width || !height) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = *width;
    picture.height = *height;
    // One whitespace byte separates the header from the samples.
    ++at;
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    if (maximum != "255" || picture.width <= 0 || picture.height <= 0 ||
        ppm.size() < at + 3 * count) {
        return std::nullopt;
    }
    picture.pixels.resize(count);
    const auto* samples = reinterpret_cast<const unsigned char*>(ppm.data() + at);
    for (std::size_t i = 0; i < count; ++i) {
        picture.pixels[i] = 0xFF000000u | (std::uint32_t{samples[3 * i]} << 16) |
                            (std::uint32_t{samples[3 * i + 1]} << 8) | samples[3 * i + 2];
    }
    return picture;
}

}  // namespace

SwayClient::SwayClient(std::string runtimeDirectory, std::string waylandDisplay,
                       std::string ipcSocket)
    : runtimeDirectory_(std::move(runtimeDirectory)),
      waylandDisplay_(std::move(waylandDisplay)),
      ipcSocket_(std::move(ipcSocket))
{
}

std::optional<std::string> SwayClient::Tree() const
{
    return Run("swaymsg", {"-r", "-t", "get_tree"});
}

bool SwayClient::Command(const std::string& command) const
{
    return Run("swaymsg", {command}).has_value();
}

std::optional<Picture> SwayClient::Capture(const WindowArea& area) const
{
    const std::string geometry = std::to_string(area.x) + "," + std::to_string(area.y) + " " +
                                 std::to_string(area.width) + "x" + std::to_string(area.height);
    const std::optional<std::string> ppm = Run("grim", {"-g", geometry, "-t", "ppm", "-"});
    return ppm ? FromPpm(*ppm) : std::nullopt;
}

const std::string& SwayClient::RuntimeDirectory() const
{
    return runtimeDirectory_;
}

const std::string& SwayClient::WaylandDisplay() const
{
    return waylandDisplay_;
}

std::optional<std::string> SwayClient::Run(const std::string& program,
                                           const std::vector<std::string>& arguments) const
{
    LaunchOptions options;
    options.arguments = arguments;
    options.setEnvironment = {{"XDG_RUNTIME_DIR", runtimeDirectory_},
                              {"WAYLAND_DISPLAY", waylandDisplay_},
                              {"SWAYSOCK", ipcSocket_}};
    options.unsetEnvironment = {"DISPLAY", "I3SOCK"};
    ChildProcess tool(FindOnPath(program), options);
    const std::optional<ExitStatus> status = tool.Wait(kToolTimeout);
    if (!status || !status->Exited() || status->Code() != 0) {
        return std::nullopt;
    }
    return tool.StandardOutput();
}

namespace {

// The object of the window whose title matches, with its rect and its name.
struct TreeWindow {
    std::size_t rect = 0;
    std::string name;
};

std::optional<TreeWindow> FindInTree(const std::string& tree, const TitleMatch& title)
{
    // One pass over the JSON that notes, for every key, the object it belongs to; sway's key
    // order differs between its versions, so the window's "rect" is looked up in the object whose
    // "name" is the title, wherever in that object it stands.
    std::vector<std::size_t> open;
    std::optional<std::size_t> window;
    std::map<std::size_t, std::size_t> rects;
    std::map<std::size_t, std::string> names;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const char c = tree[i];
        if (c == '{' || c == '[') {
            open.push_back(i);
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        } else if (c == '"') {
            std::size_t end = i + 1;
            const std::string key = StringAt(tree, i, end);
            const std::size_t colon = tree.find_first_not_of(" \n\t\r", end);
            if (colon != std::string::npos && tree[colon] == ':' && !open.empty()) {
                const std::size_t value = tree.find_first_not_of(" \n\t\r", colon + 1);
                if (key == "rect") {
                    rects[open.back()] = colon;
                } else if (key == "name" && value != std::string::npos && tree[value] == '"') {
                    std::size_t valueEnd = value + 1;
                    const std::string name = StringAt(tree, value, valueEnd);
                    if (title.Matches(name)) {
                        window = open.back();
                        names[open.back()] = name;
                    }
                }
            }
            i = end - 1;
        }
    }
    if (!window || rects.count(*window) == 0) {
        return std::nullopt;
    }
    return TreeWindow{rects[*window], names[*window]};
}

}  // namespace

std::optional<std::string> FindTitleInTree(const std::string& tree, const TitleMatch& title)
{
    const std::optional<TreeWindow> window = FindInTree(tree, title);
    return window ? std::optional<std::string>(window->name) : std::nullopt;
}

std::optional<WindowArea> FindWindowInTree(const std::string& tree, const TitleMatch& title)
{
    const std::optional<TreeWindow> window = FindInTree(tree, title);
    if (!window) {
        return std::nullopt;
    }
    const std::size_t rect = window->rect;
    const std::optional<int> x = NumberAfter(tree, "x", rect);
    const std::optional<int> y = NumberAfter(tree, "y", rect);
    const std::optional<int> width = NumberAfter(tree, "width", rect);
    const std::optional<int> height = NumberAfter(tree, "height", rect);
    if (!x || !y || !width || !height) {
        return std::nullopt;
    }
    return WindowArea{*x, *y, *width, *height};
}
