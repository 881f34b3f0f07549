#pragma once

#include <SDL.h>

// What the window's events have said so far: the pointer position and whether a quit was asked
// for. The pointer position is kept but nothing draws with it.
class CInput {
public:
    int mouseX = 0;
    int mouseY = 0;
    // Set by the first quit request and never cleared.
    bool quit = false;

    CInput() = default;

    // Takes at most one event off SDL2's queue, so n pending events need n calls.
    void Poll();
    bool QuitRequested() const;
    void Delay(Uint32 milliseconds) const;
};

extern CInput input;
