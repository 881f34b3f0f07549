/*
 * One table of keys serves both the lookup and the help, so an edit of it reaches both:
 * PageKeyCommand searches it for a pressed key, and PageHelp passes it on together with the
 * pointer gestures. A row joins a label for the help, the key's name as the browser gives it, what
 * Ctrl and Alt must be, and the name of the command.
 */
#include "page/PageKeys.h"

#include <algorithm>

// Built on the first call and kept until the program ends, so references into it stay valid. Rows
// that share a key differ in Alt: ArrowLeft without it is "left", and with it "back".
const std::vector<CPageKey>& PageKeys()
{
    // The desktop window's keys; a key that the browser or the page's controls also take counts
    // only without Ctrl and Alt.
    static const std::vector<CPageKey> keys = {
        {"arrows", "ArrowLeft", EHeld::No, EHeld::No, "left"},
        {"arrows", "ArrowRight", EHeld::No, EHeld::No, "right"},
        {"arrows", "ArrowUp", EHeld::No, EHeld::No, "up"},
        {"arrows", "ArrowDown", EHeld::No, EHeld::No, "down"},
        {"+", "+", EHeld::No, EHeld::No, "in"},
        {"+", "=", EHeld::No, EHeld::No, "in"},
        {"-", "-", EHeld::No, EHeld::No, "out"},
        {"Home/0", "Home", EHeld::No, EHeld::No, "home"},
        {"Home/0", "0", EHeld::No, EHeld::No, "home"},
        {"Backspace", "Backspace", EHeld::No, EHeld::Either, "back"},
        {"Alt+←", "ArrowLeft", EHeld::Either, EHeld::Yes, "back"},
        {"Alt+→", "ArrowRight", EHeld::Either, EHeld::Yes, "forward"},
        {"D", "d", EHeld::No, EHeld::No, "style"},
        {"D", "D", EHeld::No, EHeld::No, "style"},
        {"P", "p", EHeld::No, EHeld::No, "palette"},
        {"P", "P", EHeld::No, EHeld::No, "palette"},
        {"[", "[", EHeld::No, EHeld::No, "fewer-steps"},
        {"]", "]", EHeld::No, EHeld::No, "more-steps"},
        {",", ",", EHeld::No, EHeld::No, "fewer-states"},
        {".", ".", EHeld::No, EHeld::No, "more-states"},
        {"Ctrl+C", "c", EHeld::Yes, EHeld::Either, "copy"},
        {"Ctrl+C", "C", EHeld::Yes, EHeld::Either, "copy"},
        {"Ctrl+V", "v", EHeld::Yes, EHeld::Either, "paste"},
        {"Ctrl+V", "V", EHeld::Yes, EHeld::Either, "paste"},
        {"S", "s", EHeld::No, EHeld::No, "save"},
        {"S", "S", EHeld::No, EHeld::No, "save"},
        {"A", "a", EHeld::No, EHeld::No, "axes"},
        {"A", "A", EHeld::No, EHeld::No, "axes"},
        {"O", "o", EHeld::No, EHeld::No, "orbit"},
        {"O", "O", EHeld::No, EHeld::No, "orbit"},
        // Shift gives J and K their capitals, which the browser names as keys of their own.
        {"J K", "j", EHeld::No, EHeld::No, "pin-left"},
        {"J K", "k", EHeld::No, EHeld::No, "pin-right"},
        {"Shift+J K", "J", EHeld::No, EHeld::No, "pin-far-left"},
        {"Shift+J K", "K", EHeld::No, EHeld::No, "pin-far-right"},
        {"", "F1", EHeld::Either, EHeld::Either, "help"},
        {"", "?", EHeld::Either, EHeld::Either, "help"},
    };
    return keys;
}

std::string_view PageKeyCommand(std::string_view key, bool control, bool alt)
{
    const std::vector<CPageKey>& keys = PageKeys();
    // Key names are compared exactly, so a letter that counts in both cases needs two rows, as "d"
    // and "D" have. Ctrl with "c" finds "copy", while "c" alone fits no row and gives the empty
    // name.
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const CPageKey& each) {
        return each.key == key && Matches(each.control, control) && Matches(each.alt, alt);
    });
    return found == keys.end() ? std::string_view() : found->command;
}

std::string PageHelp()
{
    // The gestures have no row in PageKeys, since no key press could find them; they are added
    // here for the help alone.
    return HelpText({{"wheel", "", "zoom (Shift r, Alt x)"},
                     {"drag", "", "pan"},
                     {"Shift+drag or right drag", "", "box"},
                     {"two fingers", "", "pinch"},
                     {"click or tap", "", "pin r"}},
                    PageKeys());
}
