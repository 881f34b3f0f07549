#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Input shown back in a message: a text from the command line, a link or the clipboard may hold
// line breaks, a terminal's escape sequences, bytes that are no UTF-8 or a megabyte of digits,
// and a message must stay one short line that does nothing to the terminal or the title it lands
// in.

// The input's characters after the first `most` are cut off and "…" stands for them.
constexpr std::size_t kMostShownCharacters = 80;

// The text with every control character written as a visible escape (\n, \r, \t, \x1b, \u009b)
// and every byte that is not part of a UTF-8 character as \xNN, cut after `most` characters.
std::string PrintableText(std::string_view text, std::size_t most = kMostShownCharacters);

// The same between double quotes.
std::string QuotedText(std::string_view text);
