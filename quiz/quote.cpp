#include "quiz/quote.hpp"

#include <algorithm>

#include "quiz/internal/printable_ranges.hpp"
#include "quiz/internal/utf8.hpp"

namespace quiz {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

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

    const internal::Decoded next = internal::decodeUtf8(text);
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
