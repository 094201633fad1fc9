// Reading UTF-8 text one character at a time, for the units that show text: the quoted form,
// the completion scripts' descriptions and the manual page. Private to the library: not
// installed.
#pragma once

#include <cstddef>
#include <string_view>

namespace quiz::internal {

// One character read from UTF-8 text, or the one byte that does not start a valid sequence.
struct Decoded {
  char32_t codePoint;
  std::size_t length;
  bool valid;
};

constexpr bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
inline Decoded decodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const Decoded invalid{lead, 1, false};
  if (lead < 0x80)
    return {lead, 1, true};

  std::size_t length = 0;
  unsigned char low = 0x80;  // the range allowed for the second byte
  unsigned char high = 0xBF;
  char32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0)
      low = 0xA0;  // overlong below U+0800
    if (lead == 0xED)
      high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0)
      low = 0x90;  // overlong below U+10000
    if (lead == 0xF4)
      high = 0x8F;  // above U+10FFFF
  } else {
    return invalid;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high)
    return invalid;
  for (std::size_t i = 1; i < length; ++i) {
    if (!isContinuation(byte(i)))
      return invalid;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  return {codePoint, length, true};
}

// A control character, C0, DEL or C1: a terminal may act on it, so text shown to a user never
// passes one on as it is.
constexpr bool isControlCharacter(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// A bidirectional control: ALM, LRM and RLM, the embeddings and overrides, the isolates. Passed
// on as it is, it reorders the text that follows it, the rest of a line included.
constexpr bool isBidiControl(char32_t codePoint) {
  return codePoint == 0x061C || codePoint == 0x200E || codePoint == 0x200F ||
         (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

// A character that text shown to a user never passes on as it is, since the terminal would act
// on it or reorder the text around it: a control character or a bidi control. Neither is
// printable to the quoted form, which escapes them.
constexpr bool actsOnTheDisplay(char32_t codePoint) {
  return isControlCharacter(codePoint) || isBidiControl(codePoint);
}

}  // namespace quiz::internal
