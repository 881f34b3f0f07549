#pragma once

#include "picture/CImage.h"

#include <cstdio>
#include <string>

// The PNG text chunk's keyword under which a picture carries its view's text.
constexpr const char* kViewKeyword = "View";

// Writes image as an 8-bit PNG with the view's text in a tEXt chunk through a CPngTarget, so that
// the file is complete or as it was. Returns false, with a one-line message in error, when that
// fails; no file is left behind then.
bool WritePngFile(const std::string& path, const CImage& image, const std::string& viewText,
                  std::string& error);

// Writes the PNG stream of the picture into file, flushed. Returns false, with what went wrong
// in problem (the system's reason, such as a full disk, or libpng's), when that fails.
bool WritePngStream(std::FILE* file, const CImage& image, const std::string& viewText,
                    std::string& problem);

// Creates path as a new file for writing, failing if any file of that name exists; -1 with
// errno set when it cannot. Paths are UTF-8, as the command line and the window give them.
int CreateNewFile(const std::string& path);

// What reserving a new file's name gave.
enum class EReserved { Created, Exists, Failed };

// Creates path as a new, empty file, failing if any file of that name exists, so that a picture
// saved under it never replaces another; Failed comes with a one-line message in error.
EReserved ReserveNewFile(const std::string& path, std::string& error);
