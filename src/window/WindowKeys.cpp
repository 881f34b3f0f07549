/*
 * Keeps the key bindings in one table that serves both key presses and the help line, so a new row
 * reaches both. A press is looked up by its key code and the state of Ctrl, Alt and Shift, and the
 * first row that fits gives the command's name. The table is built on the first call and shared
 * from then on.
 */
#include "window/WindowKeys.h"

#include <algorithm>

const std::vector<CWindowKey>& WindowKeys()
{
    constexpr EHeld kEither = EHeld::Either;
    // Rows for the same key must differ in a modifier, or the earlier hides the later: the left
    // arrow gives "left" without Alt and "back" with it. Ctrl+S fits no row, since S asks for Ctrl
    // not held, whereas Ctrl+D still gives "style".
    static const std::vector<CWindowKey> keys = {
        {"arrows", SDLK_LEFT, kEither, EHeld::No, kEither, "left"},
        {"arrows", SDLK_RIGHT, kEither, EHeld::No, kEither, "right"},
        {"arrows", SDLK_UP, kEither, kEither, kEither, "up"},
        {"arrows", SDLK_DOWN, kEither, kEither, kEither, "down"},
        {"+", SDLK_EQUALS, kEither, kEither, kEither, "in"},
        {"+", SDLK_PLUS, kEither, kEither, kEither, "in"},
        {"+", SDLK_KP_PLUS, kEither, kEither, kEither, "in"},
        {"-", SDLK_MINUS, kEither, kEither, kEither, "out"},
        {"-", SDLK_KP_MINUS, kEither, kEither, kEither, "out"},
        {"Home/0", SDLK_HOME, kEither, kEither, kEither, "home"},
        {"Home/0", SDLK_0, kEither, kEither, kEither, "home"},
        {"Home/0", SDLK_KP_0, kEither, kEither, kEither, "home"},
        {"Backspace", SDLK_BACKSPACE, kEither, kEither, kEither, "back"},
        {"Alt+←", SDLK_LEFT, kEither, EHeld::Yes, kEither, "back"},
        {"Alt+→", SDLK_RIGHT, kEither, EHeld::Yes, kEither, "forward"},
        {"D", SDLK_d, kEither, kEither, kEither, "style"},
        {"P", SDLK_p, kEither, kEither, kEither, "palette"},
        {"[", SDLK_LEFTBRACKET, kEither, kEither, kEither, "fewer-steps"},
        {"]", SDLK_RIGHTBRACKET, kEither, kEither, kEither, "more-steps"},
        {",", SDLK_COMMA, kEither, kEither, kEither, "fewer-states"},
        {".", SDLK_PERIOD, kEither, kEither, kEither, "more-states"},
        {"Ctrl+C", SDLK_c, EHeld::Yes, kEither, kEither, "copy"},
        {"Ctrl+V", SDLK_v, EHeld::Yes, kEither, kEither, "paste"},
        {"S", SDLK_s, EHeld::No, kEither, kEither, "save"},
        {"Ctrl+Q", SDLK_q, EHeld::Yes, kEither, kEither, "quit"},
        {"", SDLK_F1, kEither, kEither, kEither, "help"},
        {"", SDLK_QUESTION, kEither, kEither, kEither, "help"},
        {"", SDLK_SLASH, kEither, kEither, EHeld::Yes, "help"},
        {"", SDLK_ESCAPE, kEither, kEither, kEither, "dismiss"},
    };
    return keys;
}

std::string_view WindowKeyCommand(SDL_Keycode key, Uint16 modifiers)
{
    const std::vector<CWindowKey>& keys = WindowKeys();
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const CWindowKey& each) {
        // Each mask covers the left and the right key, so either counts as held; lock keys in
        // modifiers are ignored.
        return each.key == key && Matches(each.control, (modifiers & KMOD_CTRL) != 0) &&
               Matches(each.alt, (modifiers & KMOD_ALT) != 0) &&
               Matches(each.shift, (modifiers & KMOD_SHIFT) != 0);
    });
    // The view points into a string literal of the table, so it stays valid after the call.
    return found == keys.end() ? std::string_view() : found->command;
}

std::string WindowHelp()
{
    // Mouse gestures have no row in the table, so they are given here.
    return HelpText(
        {{"wheel", "", "zoom (Shift r, Ctrl x)"}, {"drag", "", "pan"}, {"right drag", "", "box"}},
        WindowKeys());
}
