/*
 * Walks quoted text once from left to right, rebuilding the bytes it stands for and giving up at
 * the first fault it meets. Raw characters go through the strict UTF-8 decoder, while escapes are
 * told apart by the letter after the backslash and must be the one form allowed for their value.
 * Escaped high bytes get a second pass over the finished bytes. Printability is asked of
 * quiz::isPrintable, so that judgement is shared with the quiz code rather than checked
 * independently.
 */
#include "tests/support/unquote.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quiz/quote.hpp"
#include "tests/support/utf8.hpp"

namespace testsupport {
namespace {

// Reads `count` lower-case hexadecimal digits at `pos`; nothing when they are not all there.
std::optional<char32_t> readHex(std::string_view s, std::size_t pos, std::size_t count) {
  // The sum cannot wrap: callers pass a `pos` no greater than the size and a count of 2, 4 or 8.
  if (pos + count > s.size())
    return std::nullopt;
  char32_t value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    const char c = s[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return std::nullopt;
    // For "1f" the value goes 1, then 1 * 16 + 15 = 31. Eight digits just fit in 32 bits.
    value = value * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return value;
}

// The control character a backslash and `letter` stand for, or 0.
char controlFor(char letter) {
  switch (letter) {
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    default:
      // Zero can mean "none" because NUL has no letter here; it is written \x00.
      return 0;
  }
}

bool hasLetterEscape(unsigned char byte) {
  // Has to hold the same characters as controlFor returns, or a control could be refused in both
  // forms or accepted in both.
  constexpr std::string_view kLettered = "\a\b\f\n\r\t\v";
  return kLettered.find(static_cast<char>(byte)) != std::string_view::npos;
}

std::string at(std::size_t pos, const char* what) {
  return what + std::string(" at byte ") + std::to_string(pos) + " of the quoted text";
}

}  // namespace

Unquoted unquote(std::string_view quotedText) {
  Unquoted result;
  std::string& bytes = result.bytes;
  const auto fail = [&result](std::string fault) {
    result.fault = std::move(fault);
    return result;
  };
  // The size test comes first: front() needs a non-empty text, and a lone quote would otherwise
  // count as both opening and closing.
  if (quotedText.size() < 2 || quotedText.front() != '"' || quotedText.back() != '"')
    return fail("not enclosed in double quotes");
  const std::string_view body = quotedText.substr(1, quotedText.size() - 2);
  // Where in `bytes` a \x stood for a byte of 0x80 or more. Whether that escape was the right
  // one depends on the bytes after it, so it is judged once they are all read.
  std::vector<std::size_t> escapedHighBytes;
  std::size_t pos = 0;
  while (pos < body.size()) {
    const std::size_t here = pos + 1;  // counted in the quoted text, opening quote included
    if (body[pos] != '\\') {
      if (body[pos] == '"')
        return fail(at(here, "a raw double quote"));
      const Utf8Char raw = decodeUtf8(body.substr(pos));
      if (raw.length == 0)
        return fail(at(here, "raw bytes that are not UTF-8"));
      if (!quiz::isPrintable(raw.codePoint))
        return fail(at(here, "a raw character that is not printable"));
      bytes.append(body.substr(pos, raw.length));
      pos += raw.length;
      continue;
    }
    // The text "\" ends up here, since its last quote was taken off as the closing one.
    if (pos + 1 == body.size())
      return fail(at(here, "a backslash at the end"));
    const char kind = body[pos + 1];
    pos += 2;
    if (kind == '"' || kind == '\\') {
      bytes += kind;
    } else if (const char control = controlFor(kind)) {
      bytes += control;
    } else if (kind == 'x') {
      const std::optional<char32_t> value = readHex(body, pos, 2);
      if (!value)
        return fail(at(here, "\\x without two lower-case hexadecimal digits"));
      pos += 2;
      const auto byte = static_cast<unsigned char>(*value);
      // \x1b passes, \x0a fails because \n exists, and \x41 fails because A stays raw. A high byte
      // is noted by the index it is about to take in `bytes`.
      if (byte >= 0x80) {
        escapedHighBytes.push_back(bytes.size());
      } else if (!((byte < 0x20 && !hasLetterEscape(byte)) || byte == 0x7F)) {
        return fail(at(here, "\\x for an ASCII character written another way"));
      }
      bytes += static_cast<char>(byte);
    } else if (kind == 'u' || kind == 'U') {
      const std::size_t digits = kind == 'u' ? 4 : 8;
      const std::optional<char32_t> codePoint = readHex(body, pos, digits);
      if (!codePoint)
        return fail(at(here, "\\u or \\U without its lower-case hexadecimal digits"));
      pos += digits;
      if (kind == 'u' ? *codePoint < 0x80 || *codePoint > 0xFFFF
                      : *codePoint <= 0xFFFF || *codePoint > 0x10FFFF)
        return fail(at(here, "\\u or \\U for a code point outside its range"));
      if (*codePoint >= 0xD800 && *codePoint <= 0xDFFF)
        return fail(at(here, "an escaped surrogate"));
      if (quiz::isPrintable(*codePoint))
        return fail(at(here, "an escaped printable character"));
      appendUtf8(bytes, *codePoint);
    } else {
      return fail(at(here, "an escape the quoted form does not use"));
    }
  }
  // \xc3\xa9 fails at index 0, because the two bytes together form U+00E9; \xc3 before a raw (
  // passes. The index counts decoded bytes, not quoted text.
  for (std::size_t index : escapedHighBytes) {
    if (decodeUtf8(std::string_view(bytes).substr(index)).length != 0)
      return fail("\\x for byte " + std::to_string(index) + ", which starts a valid character");
  }
  return result;
}

}  // namespace testsupport
