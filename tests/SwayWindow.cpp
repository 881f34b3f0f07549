/*
 * Keeps no state of the window: each query fetches sway's tree afresh and searches it by title,
 * while changes go out as commands that select by the same pattern.
 */
#include "SwayWindow.h"

#include <utility>

// The client is held by reference and must outlive this object.
SwayWindow::SwayWindow(const SwayClient& sway, TitleMatch title)
    : sway_(sway), title_(std::move(title))
{
}

std::optional<WindowArea> SwayWindow::Area() const
{
    const std::optional<std::string> tree = sway_.Tree();
    return tree ? FindWindowInTree(*tree, title_) : std::nullopt;
}

std::optional<Picture> SwayWindow::ReadPixels() const
{
    const std::optional<WindowArea> area = Area();
    return area ? sway_.Capture(*area) : std::nullopt;
}

void SwayWindow::RequestClose() const
{
    sway_.Command("[title=\"" + title_.Pattern() + "\"] kill");
}

std::optional<std::string> SwayWindow::Title() const
{
    const std::optional<std::string> tree = sway_.Tree();
    return tree ? FindTitleInTree(*tree, title_) : std::nullopt;
}

bool SwayWindow::Resize(int width, int height) const
{
    // The comma carries the title criteria over to the move; a semicolon would drop them.
    return sway_.Command("[title=\"" + title_.Pattern() + "\"] resize set " +
                         std::to_string(width) + " " + std::to_string(height) +
                         ", move position 0 0");
}
