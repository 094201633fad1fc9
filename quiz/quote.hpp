// The quoted form of text in diagnostics and the usage listing: every invisible character made
// visible, every printable one kept as it is.
#pragma once

#include <string>
#include <string_view>

namespace quiz {

// Appends `text` in double quotes, read as UTF-8: a byte that does not start a valid sequence
// becomes \xhh; " and \ are escaped with a backslash; printable characters stay as they are;
// \a \b \f \n \r \t \v stand for their control characters; other bytes below 0x20 and 0x7f
// become \xhh; any other character becomes \uhhhh, or \Uhhhhhhhh above U+FFFF.
void appendQuoted(std::string& out, std::string_view text);

// The quoted form as a string of its own. (Not named `quoted`: std::quoted would win overload
// resolution for std::string arguments found by argument-dependent lookup.)
std::string quote(std::string_view text);

// Plumbing of the quoted form: whether it keeps a character as it is. Letters, marks, numbers,
// punctuation, symbols, and the ASCII space.
bool isPrintable(char32_t codePoint);

}  // namespace quiz
