/*
 * Keeps the fixed set of palettes and finds one by name with a linear search. Since the array is
 * static, a pointer from the search stays valid for the whole run, and colour lookups read
 * straight from the constant tables.
 */
#include "picture/CPalette.h"

#include "picture/PaletteTables.h"
#include "view/PaletteNames.h"

const CPalette* CPalette::All(int& count)
{
    // Constant-initialised: the array exists before any code runs, whatever the order in which
    // other files' statics start.
    static const CPalette palettes[] = {
        {"grey", PaletteTables::Grey},
        {"viridis", PaletteTables::Viridis},
        {"magma", PaletteTables::Magma},
        {"inferno", PaletteTables::Inferno},
    };
    // Taken from the array itself, so a new entry is searched without a change here.
    count = static_cast<int>(sizeof palettes / sizeof palettes[0]);
    return palettes;
}

const CPalette* CPalette::Find(std::string_view name)
{
    int count = 0;
    const CPalette* palettes = All(count);
    for (int i = 0; i < count; ++i) {
        // The match is exact, including upper and lower case.
        if (palettes[i].name_ == name) {
            return &palettes[i];
        }
    }
    return nullptr;
}

const std::vector<std::string_view>& CPalette::Names()
{
    return PaletteNames();
}

std::string_view CPalette::Name() const
{
    return name_;
}

CRgb CPalette::Colour(int level) const
{
    // Clamping keeps the index inside the table: -5 reads entry 0 and 300 reads entry 255.
    if (level < 0) {
        level = 0;
    } else if (level >= PaletteTables::Levels) {
        level = PaletteTables::Levels - 1;
    }
    return colours_[level];
}
