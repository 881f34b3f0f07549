#pragma once

#include "Picture.h"

#include <string>

// Writes the picture as an 8-bit RGB PNG; alpha is dropped, as every pixel the program shows is
// opaque. Throws std::runtime_error when the file cannot be written.
void WritePngFile(const std::string& path, const Picture& picture);
