/*
 * Points the global screen at a vector's pixels for the object's lifetime; nested objects must end
 * in reverse order to restore it.
 */
#include "BufferedScreen.h"

#include <cstddef>

BufferedScreen::BufferedScreen(int width, int height, CColor fill)
    : saved_(screen),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill)
{
    screen.width = width;
    screen.height = height;
    // Resizing pixels_ later could leave this pointer dangling.
    screen.pixels = pixels_.data();
}

BufferedScreen::~BufferedScreen()
{
    screen = saved_;
}

std::vector<CColor>& BufferedScreen::Pixels()
{
    return pixels_;
}

const std::vector<CColor>& BufferedScreen::Pixels() const
{
    return pixels_;
}
