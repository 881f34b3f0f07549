#pragma once

#include "picture/CImage.h"

#include <string>

// The PNG text chunk's keyword under which a picture carries its view's text.
constexpr const char* kViewKeyword = "View";

// Writes image as an 8-bit PNG with the view's text in a tEXt chunk. The file is written beside
// the target under another name and renamed over it when complete, so that an existing file is
// never left half-written. Returns false, with a one-line message in error, when that fails; no
// file is left behind then.
bool WritePngFile(const std::string& path, const CImage& image, const std::string& viewText,
                  std::string& error);

// What reserving a new file's name gave.
enum class EReserved { Created, Exists, Failed };

// Creates path as a new, empty file, failing if any file of that name exists, so that a picture
// saved under it never replaces another; Failed comes with a one-line message in error.
EReserved ReserveNewFile(const std::string& path, std::string& error);
