#pragma once

#include "view/ViewEdits.h"

#include <string>
#include <string_view>
#include <vector>

// The commands a user gives the explorer by name, one table for the window and the page: each
// front end binds its own keys to these names, and its help is written from those bindings.

// A command: its name, the words the help says of it (commands with the same words are told
// together, "[ ] N"), and its edit of the view, given whether the view shown is at the limit of
// the format. A command without an edit is one that each front end does itself: going back and
// forward in its history, the clipboard, saving, the help and quitting.
struct CCommand {
    std::string_view name;
    std::string_view description;
    CViewEdit (*edit)(const CView& view, const CViewLimit& atLimit);
};

// Every command, edits first.
const std::vector<CCommand>& Commands();

// The command of this name, or nullptr.
const CCommand* FindCommand(std::string_view name);

// One item of a front end's help: the keys or the gesture as the user reads them, and the name
// of the command they give; words stand in for the command's description where there is no
// command, as for the pointer's gestures, which are no command of the table.
struct CHelpItem {
    std::string_view keys;
    std::string_view command;
    std::string_view words = {};
};

// The help line of these items, "wheel zoom · arrows pan · + - zoom · …": neighbouring items with
// the same words told together, each of their keys once; an item without keys is left out.
std::string HelpText(const std::vector<CHelpItem>& items);

// The help line of a front end: its gestures, which are no command, then its keys, each with a
// label and the name of its command.
template <typename Key>
std::string HelpText(std::vector<CHelpItem> gestures, const std::vector<Key>& keys)
{
    for (const Key& key : keys) {
        gestures.push_back({key.label, key.command});
    }
    return HelpText(gestures);
}

// Whether a key binding wants a modifier held, not held, or either.
enum class EHeld { Either, Yes, No };
constexpr bool Matches(EHeld wanted, bool held)
{
    return wanted == EHeld::Either || (wanted == EHeld::Yes) == held;
}
