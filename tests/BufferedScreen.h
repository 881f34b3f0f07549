#pragma once

#include "vantrel/CColor.h"
#include "vantrel/CScreen.h"

#include <vector>

// Gives the global screen a pixel buffer owned by the caller, as CreateBuffer would but without
// SDL2, so that drawing code can run on its own; the destructor gives the screen back as it was.
class BufferedScreen {
public:
    BufferedScreen(int width, int height, CColor fill);
    ~BufferedScreen();
    BufferedScreen(const BufferedScreen&) = delete;
    BufferedScreen& operator=(const BufferedScreen&) = delete;

    // Row-major, width × height colours: the buffer that screen draws into.
    std::vector<CColor>& Pixels();
    const std::vector<CColor>& Pixels() const;

private:
    CScreen saved_;
    std::vector<CColor> pixels_;
};
