/*
 * Holds the names in one static list, built on the first call, which the check searches by exact,
 * case-sensitive comparison.
 */
#include "view/PaletteNames.h"

#include <algorithm>

const std::vector<std::string_view>& PaletteNames()
{
    static const std::vector<std::string_view> names = {"grey", "viridis", "magma", "inferno"};
    return names;
}

bool IsPaletteName(std::string_view name)
{
    const auto& names = PaletteNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}
