#pragma once

#include "Picture.h"

#include <string>

// Writes the picture as an 8-bit RGB PNG; alpha is dropped, as every pixel the program shows is
// opaque. Throws std::runtime_error when the file cannot be written.
void WritePngFile(const std::string& path, const Picture& picture);

// Reads an 8-bit grey or RGB PNG as a picture with alpha 0xFF, and the text of its tEXt chunk
// with this keyword into `text` (empty when there is none). Throws std::runtime_error for a file
// that cannot be read or has another layout.
Picture ReadPngFile(const std::string& path, const std::string& keyword, std::string& text);
