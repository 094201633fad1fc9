#include "quiz/quote.hpp"

#include <algorithm>

#include "quiz/printable_ranges.hpp"

namespace quiz {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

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
Decoded decode(std::string_view text) {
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

// The length of the leading run of bytes that stand for themselves without decoding: printable
// ASCII other than the quote and the backslash.
std::size_t plainAsciiRun(std::string_view text) {
  std::size_t length = 0;
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\')
      break;
    ++length;
  }
  return length;
}

void appendHex(std::string& out, char32_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += kHexDigits[(value >> shift) & 0xF];
  }
}

// The escape for a control character with a letter of its own, or 0.
char controlLetter(char32_t c) {
  switch (c) {
    case '\a':
      return 'a';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    case '\v':
      return 'v';
    default:
      return 0;
  }
}

void appendEscaped(std::string& out, char32_t c) {
  if (char letter = controlLetter(c)) {
    out += '\\';
    out += letter;
  } else if (c < 0x20 || c == 0x7F) {
    out += "\\x";
    appendHex(out, c, 2);
  } else if (c <= 0xFFFF) {
    out += "\\u";
    appendHex(out, c, 4);
  } else {
    out += "\\U";
    appendHex(out, c, 8);
  }
}

}  // namespace

bool isPrintable(char32_t codePoint) {
  if (codePoint < 0x80)
    return codePoint >= 0x20 && codePoint < 0x7F;
  auto after = std::upper_bound(
      kPrintableRanges.begin(), kPrintableRanges.end(), codePoint,
      [](char32_t value, const CodePointRange& range) { return value < range.first; });
  return after != kPrintableRanges.begin() && codePoint <= std::prev(after)->last;
}

void appendQuoted(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  while (!text.empty()) {
    // Copying plain runs whole is several times faster than a character at a time
    // (bench/quote_bench: plain ASCII about 7 times).
    const std::size_t plain = plainAsciiRun(text);
    out.append(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty())
      break;

    const Decoded next = decode(text);
    const std::string_view bytes = text.substr(0, next.length);
    text.remove_prefix(next.length);
    if (!next.valid) {
      out += "\\x";
      appendHex(out, next.codePoint, 2);
    } else if (next.codePoint == '"' || next.codePoint == '\\') {
      out += '\\';
      out += bytes;
    } else if (isPrintable(next.codePoint)) {
      out += bytes;
    } else {
      appendEscaped(out, next.codePoint);
    }
  }
  out += '"';
}

std::string quote(std::string_view text) {
  std::string out;
  appendQuoted(out, text);
  return out;
}

}  // namespace quiz
