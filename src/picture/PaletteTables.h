#pragma once

#include "picture/CRgb.h"

// The palettes' colours, level 0 first, as scripts/palettes.py writes them into
// PaletteTables.cpp. Constant data only, so nothing here runs at start-up.
namespace PaletteTables {

constexpr int Levels = 256;

extern const CRgb Grey[Levels];
extern const CRgb Viridis[Levels];
extern const CRgb Magma[Levels];
extern const CRgb Inferno[Levels];

}  // namespace PaletteTables
