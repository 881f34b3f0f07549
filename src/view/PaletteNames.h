#pragma once

#include <string_view>
#include <vector>

// The names a view may give its density palette, in a fixed order, grey first, for menus, error
// lines and the key that steps through them. The colours behind each name are the picture's
// (picture/CPalette.h): a view only names its palette.
const std::vector<std::string_view>& PaletteNames();

// Whether a view may name this palette.
bool IsPaletteName(std::string_view name);
