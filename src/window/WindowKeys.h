#pragma once

#include "navigation/Commands.h"

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

// The window's keys: each binds a key, with Ctrl, Alt and Shift held or not, to a command of
// navigation/Commands.h.
struct CWindowKey {
    // The key as the help names it; empty for a key the help leaves out.
    std::string_view label;
    SDL_Keycode key;
    EHeld control;
    EHeld alt;
    EHeld shift;
    std::string_view command;
};

// Every key, in the order the help tells them.
const std::vector<CWindowKey>& WindowKeys();

// The command of a key pressed with these modifiers, or an empty name.
std::string_view WindowKeyCommand(SDL_Keycode key, Uint16 modifiers);

// The window's help line, from its keys and gestures.
std::string WindowHelp();
