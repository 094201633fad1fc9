// UTF-8 encoding and strict decoding, written apart from the option library so that tests and
// fuzz targets can check its quoted form against them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace testsupport {

// Appends the UTF-8 bytes of `codePoint`, which must be at most U+10FFFF. Surrogates are encoded
// like any other value, so that a test can build the invalid sequences they make.
void appendUtf8(std::string& out, char32_t codePoint);
std::string encodeUtf8(char32_t codePoint);

// One character at the start of some text: its code point and length in bytes; length 0 when the
// bytes there do not form a valid character.
struct Utf8Char {
  char32_t codePoint = 0;
  std::size_t length = 0;
};

// Strict decoding: rejects an empty text, stray continuation bytes, sequences cut short, overlong
// forms, surrogates and values above U+10FFFF.
Utf8Char decodeUtf8(std::string_view text);

bool isValidUtf8(std::string_view text);

}  // namespace testsupport
