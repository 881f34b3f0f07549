#pragma once

#include "navigation/Commands.h"

#include <string>
#include <string_view>
#include <vector>

// The page's keys, while its canvas has the focus: each binds a key, by the name the browser
// gives it (KeyboardEvent.key), with Ctrl (or ⌘) and Alt held or not, to a command of
// navigation/Commands.h. Any other key stays the browser's.
struct CPageKey {
    // The key as the help names it; empty for a key the help leaves out.
    std::string_view label;
    std::string_view key;
    EHeld control;
    EHeld alt;
    std::string_view command;
};

// Every key, in the order the help tells them.
const std::vector<CPageKey>& PageKeys();

// The command of a key, or an empty name for a key that is the browser's.
std::string_view PageKeyCommand(std::string_view key, bool control, bool alt);

// The page's help line, from its keys and gestures.
std::string PageHelp();
