/*
 * Converts between code points and UTF-8 bytes. The encoder chooses the length from the value and
 * judges nothing, while the decoder chooses it from the lead byte and then rejects what does not
 * hold up; validation repeats the decoder along the text.
 */
#include "tests/support/utf8.hpp"

namespace testsupport {

void appendUtf8(std::string& out, char32_t c) {
  const auto put = [&out](char32_t value) { out += static_cast<char>(value); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

std::string encodeUtf8(char32_t codePoint) {
  std::string out;
  appendUtf8(out, codePoint);
  return out;
}

// The lead byte gives the length; the result is checked after the fact.
Utf8Char decodeUtf8(std::string_view s) {
  if (s.empty())
    return {};
  const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
    return {lead, 1};
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  // Must precede the loop, which reads up to `length` bytes.
  if (s.size() < length)
    return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      return {};
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  // 0xC0 0x80 decodes to 0, below the 0x80 that two bytes must reach, so it is rejected as
  // overlong.
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return {};
  return {codePoint, length};
}

bool isValidUtf8(std::string_view s) {
  while (!s.empty()) {
    const std::size_t length = decodeUtf8(s).length;
    if (length == 0)
      return false;
    // The length is at least 1 here, so the loop ends; an empty text counts as valid.
    s.remove_prefix(length);
  }
  return true;
}

}  // namespace testsupport
