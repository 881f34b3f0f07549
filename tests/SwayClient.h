#pragma once

#include "ShownWindow.h"

#include <optional>
#include <string>
#include <vector>

// What a test does to a running sway from outside, as root or any other user: queries and
// commands over its IPC socket with swaymsg, and screenshots of its output with grim.
class SwayClient {
public:
    SwayClient(std::string runtimeDirectory, std::string waylandDisplay, std::string ipcSocket);

    // The layout tree as JSON; nothing when sway does not answer.
    std::optional<std::string> Tree() const;
    // Runs a sway command, such as '[title="^Vantrel$"] kill'; whether sway carried it out.
    bool Command(const std::string& command) const;
    // The pixels of an area of the layout at the output's scale, with alpha 0xFF; nothing when grim
    // fails.
    std::optional<Picture> Capture(const WindowArea& area) const;

    const std::string& RuntimeDirectory() const;
    const std::string& WaylandDisplay() const;

private:
    std::optional<std::string> Run(const std::string& program,
                                   const std::vector<std::string>& arguments) const;

    std::string runtimeDirectory_;
    std::string waylandDisplay_;
    std::string ipcSocket_;
};

// The area of the window whose title matches in a layout tree as swaymsg gives it; nothing when
// no node has such a title.
std::optional<WindowArea> FindWindowInTree(const std::string& tree, const TitleMatch& title);
// The title of the window that the match finds, as the tree holds it.
std::optional<std::string> FindTitleInTree(const std::string& tree, const TitleMatch& title);
