#include "navigation/OrbitPin.h"

#include <algorithm>

int OrbitColumn(int pinned, int pointer)
{
    return pinned != kNoColumn ? pinned : pointer;
}

int MovedPin(int pinned, int pointer, int by, int width)
{
    if (width <= 0) {
        return kNoColumn;
    }
    const int from = pinned != kNoColumn ? pinned : pointer != kNoColumn ? pointer : width / 2;
    // Widened, so that a move far past either end stops there rather than overflowing.
    const long moved = static_cast<long>(from) + by;
    return static_cast<int>(std::min(std::max(moved, 0L), static_cast<long>(width - 1)));
}
