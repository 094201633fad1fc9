// How many columns text takes on a terminal, for the listing's wrapping and alignment. Private to
// the library: not installed.
#pragma once

#include <cstddef>
#include <string_view>

namespace quiz::internal {

// The columns one character takes: 0 for a combining or format character, which joins the one
// before it or shows nothing; 2 for an East Asian wide or fullwidth one; else 1.
std::size_t columnsOf(char32_t codePoint);

// The columns `text` takes, read as UTF-8: the sum over its characters, and 1 for each byte
// that does not start a valid sequence, which a terminal shows as a replacement character.
std::size_t columnsOf(std::string_view text);

}  // namespace quiz::internal
