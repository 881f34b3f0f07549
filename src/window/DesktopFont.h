#pragma once

#include "sdl/CSDL.h"
#include "text/CFont.h"

#include <memory>
#include <string>
#include <vector>

// The font file that the window's text is drawn in.
constexpr const char* kDesktopFontFile = "DejaVuSans.ttf";

// Where the window looks for its font, in order: in programFolder, the executable's, where the
// Windows ZIP carries it, then where Debian's fonts-dejavu-core installs it.
std::vector<std::string> DesktopFontPaths(const std::string& programFolder);

// The first of the fonts at paths that loads, or nothing and one line that says why each did not.
std::unique_ptr<CFont> LoadFirstFont(const std::vector<std::string>& paths, std::string& error);

// The window's font, or nothing after one line on standard error that says why the window goes
// without text.
std::unique_ptr<CFont> LoadDesktopFont(CSDL& sdl);
