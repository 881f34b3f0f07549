#pragma once

#include <string>
#include <vector>

// The code points of a UTF-8 text. A byte that starts no well-formed sequence (a stray
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a cut-off sequence)
// stands for one U+FFFD, so that a bad text shows where it is bad and nothing else changes.
std::vector<char32_t> CodePoints(const std::string& text);
