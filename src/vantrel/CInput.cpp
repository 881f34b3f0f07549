#include "vantrel/CInput.h"

#include "sdl/CSDL.h"

CInput input;

void CInput::Poll()
{
    SDL_Event event;
    if (sdl.PollEvent(&event) == 0) {
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        quit = true;
        break;
    case SDL_MOUSEMOTION:
        mouseX = event.motion.x;
        mouseY = event.motion.y;
        break;
    default:
        // Keys, buttons and window events do not change the picture; they are dropped.
        break;
    }
}

bool CInput::QuitRequested() const
{
    return quit;
}

void CInput::Delay(Uint32 milliseconds) const
{
    sdl.Delay(milliseconds);
}
