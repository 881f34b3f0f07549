#include "window/DesktopFont.h"

#include <cstdio>

std::vector<std::string> DesktopFontPaths(const std::string& programFolder)
{
    std::vector<std::string> paths;
    if (!programFolder.empty()) {
        paths.push_back(programFolder + kDesktopFontFile);
    }
#ifndef _WIN32
    paths.push_back(std::string("/usr/share/fonts/truetype/dejavu/") + kDesktopFontFile);
#endif
    return paths;
}

std::unique_ptr<CFont> LoadDesktopFont(CSDL& sdl)
{
    char* base = sdl.GetBasePath();
    const std::string folder = base != nullptr ? base : "";
    sdl.Free(base);
    std::string errors;
    for (const std::string& path : DesktopFontPaths(folder)) {
        std::string error;
        if (std::unique_ptr<CFont> font = CFont::Load(path, error)) {
            return font;
        }
        errors += (errors.empty() ? "" : "; ") + error;
    }
    static_cast<void>(std::fprintf(
        stderr, "vantrel-explore: no font, so F1 puts the keys in the title: %s\n", errors.c_str()));
    return nullptr;
}
