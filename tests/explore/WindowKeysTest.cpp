// The window's keys: no two bindings take the same key with the same modifiers, and the help that
// F1 shows tells the axes', the orbit panel's and the pin's keys and the click.
#include "window/WindowKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Overlap(EHeld a, EHeld b)
{
    return a == EHeld::Either || b == EHeld::Either || a == b;
}

}  // namespace

TEST(WindowKeys, EachKeyAndModifiersGiveOneCommand)
{
    const std::vector<CWindowKey>& keys = WindowKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            const CWindowKey& a = keys[i];
            const CWindowKey& b = keys[j];
            const bool same = a.key == b.key && Overlap(a.control, b.control) && Overlap(a.alt, b.alt) &&
                              Overlap(a.shift, b.shift);
            EXPECT_FALSE(same && a.command != b.command) << a.command << " and " << b.command;
        }
    }
    EXPECT_EQ(WindowKeyCommand(SDLK_a, KMOD_NONE), "axes");
    EXPECT_EQ(WindowKeyCommand(SDLK_o, KMOD_NONE), "orbit");
    EXPECT_EQ(WindowKeyCommand(SDLK_j, KMOD_NONE), "pin-left");
    EXPECT_EQ(WindowKeyCommand(SDLK_k, KMOD_NONE), "pin-right");
    EXPECT_EQ(WindowKeyCommand(SDLK_j, KMOD_LSHIFT), "pin-far-left");
    EXPECT_EQ(WindowKeyCommand(SDLK_k, KMOD_RSHIFT), "pin-far-right");
}

TEST(WindowKeys, TheHelpTellsTheAxesTheOrbitAndThePin)
{
    const std::string help = WindowHelp();
    for (const char* item : {" · click pin r · ", " · J K pin r ±1 · Shift+J K pin r ±10 · ", " · A axes · ",
                             " · O orbit · "}) {
        EXPECT_NE(help.find(item), std::string::npos) << item << " in " << help;
    }
}
