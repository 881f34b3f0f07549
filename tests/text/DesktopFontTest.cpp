// Where the window finds its font: beside the program first, then where Debian installs it, the
// first that loads winning; when none does, one line says why for each place.
#include "window/DesktopFont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(DesktopFont, BesideTheProgramFirstThenDebiansFolder)
{
    const std::string debian = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    EXPECT_EQ(DesktopFontPaths("/opt/vantrel/"),
              (std::vector<std::string>{"/opt/vantrel/DejaVuSans.ttf", debian}));
    // SDL2 knows no folder for the program on some systems.
    EXPECT_EQ(DesktopFontPaths(""), std::vector<std::string>{debian});
}

TEST(DesktopFont, TheFirstThatLoadsWinsAndNoneGivesOneLine)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("vantrel-desktop-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string missing = (folder / "missing.ttf").string();
    const std::string text = (folder / "text.ttf").string();
    std::ofstream(text) << "a text file that a user named DejaVuSans.ttf by mistake\n";

    std::string error = "left from before";
    EXPECT_NE(LoadFirstFont({missing, text, VANTREL_TEST_FONT, missing}, error), nullptr);
    EXPECT_EQ(error, "");
    EXPECT_EQ(LoadFirstFont({missing, text}, error), nullptr);
    EXPECT_EQ(error, "cannot open " + missing + ": No such file or directory; " + text +
                         " is not a TrueType font");
    EXPECT_EQ(LoadFirstFont({}, error), nullptr);
    EXPECT_EQ(error, "no place to look for one");
    std::filesystem::remove_all(folder);
}

}  // namespace
