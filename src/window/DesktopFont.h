#pragma once

#include "sdl/CSDL.h"
#include "text/CFont.h"

#include <memory>
#include <string>
#include <vector>

// The font file that the window's text is drawn in.
constexpr const char* kDesktopFontFile = "DejaVuSans.ttf";

// Where the window looks for its font, in order: beside the executable, where the Windows ZIP
// carries it, then where Debian's fonts-dejavu-core installs it.
std::vector<std::string> DesktopFontPaths(const std::string& programFolder);

// The first of those fonts that loads, or nothing after one line on standard error that says why
// the window goes without text.
std::unique_ptr<CFont> LoadDesktopFont(CSDL& sdl);
