/*
 * Builds an ordered list of candidate font files and takes the first that loads. When none does,
 * the reasons collected on the way go to standard error and the caller gets a null pointer.
 */
#include "window/DesktopFont.h"

#include <cstdio>

std::vector<std::string> DesktopFontPaths(const std::string& programFolder)
{
    std::vector<std::string> paths;
    if (!programFolder.empty()) {
        // The two are joined without a separator, so programFolder must end in one.
        paths.push_back(programFolder + kDesktopFontFile);
    }
#ifndef _WIN32
    paths.push_back(std::string("/usr/share/fonts/truetype/dejavu/") + kDesktopFontFile);
#endif
    return paths;
}

std::unique_ptr<CFont> LoadFirstFont(const std::vector<std::string>& paths, std::string& error)
{
    error.clear();
    for (const std::string& path : paths) {
        std::string why;
        if (std::unique_ptr<CFont> font = CFont::Load(path, why)) {
            // Drops the reasons of earlier paths, so that error is empty whenever a font is
            // returned.
            error.clear();
            return font;
        }
        error += (error.empty() ? "" : "; ") + why;
    }
    if (paths.empty()) {
        error = "no place to look for one";
    }
    return nullptr;
}

std::unique_ptr<CFont> LoadDesktopFont(CSDL& sdl)
{
    char* base = sdl.GetBasePath();
    // Copied before Free releases base; a null base becomes an empty folder, which
    // DesktopFontPaths skips.
    const std::string folder = base != nullptr ? base : "";
    sdl.Free(base);
    std::string error;
    std::unique_ptr<CFont> font = LoadFirstFont(DesktopFontPaths(folder), error);
    if (font == nullptr) {
        static_cast<void>(std::fprintf(
            stderr, "vantrel-explore: no font, so F1 puts the keys in the title: %s\n", error.c_str()));
    }
    return font;
}
