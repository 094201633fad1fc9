// Fuzzes the quoted form. The output must be valid UTF-8 between double quotes with no raw
// control byte, must keep raw only printable characters, must use each escape only where it is
// the one that applies, and must read back to exactly the input bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "quiz/quote.hpp"

namespace {

// One UTF-8 character: its code point and length; length 0 when the bytes do not form one.
struct Utf8Char {
  char32_t codePoint = 0;
  std::size_t length = 0;
};

// Strict decoding, checked after the fact: the lead byte gives the length, and the result is
// rejected when it is overlong, a surrogate, or beyond U+10FFFF.
Utf8Char decodeUtf8(std::string_view s) {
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
  if (s.size() < length)
    return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      return {};
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return {};
  return {codePoint, length};
}

void appendUtf8(std::string& out, char32_t c) {
  const auto put = [&out](unsigned value) { out += static_cast<char>(value); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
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

// Reads `count` lower-case hexadecimal digits at `pos`.
char32_t readHex(std::string_view s, std::size_t pos, std::size_t count) {
  FUZZ_CHECK(pos + count <= s.size());
  char32_t value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    const char c = s[i];
    FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    value = value * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return value;
}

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
      return 0;
  }
}

// The control characters written as a backslash and a letter.
bool hasLetterEscape(unsigned char byte) {
  constexpr std::string_view kLettered = "\a\b\f\n\r\t\v";
  return kLettered.find(static_cast<char>(byte)) != std::string_view::npos;
}

// Reads the quoted text back into bytes, checking each escape is the one the rules call for
// where it stands. `original` is the input, which tells whether a \x for a byte of 0x80 or more
// was right: that byte must not start a valid UTF-8 character there.
std::string unquote(std::string_view quotedText, std::string_view original) {
  FUZZ_CHECK(quotedText.size() >= 2 && quotedText.front() == '"' && quotedText.back() == '"');
  const std::string_view body = quotedText.substr(1, quotedText.size() - 2);
  std::string bytes;
  std::size_t pos = 0;
  while (pos < body.size()) {
    if (body[pos] != '\\') {
      FUZZ_CHECK(body[pos] != '"');
      const Utf8Char raw = decodeUtf8(body.substr(pos));
      FUZZ_CHECK(raw.length > 0);
      FUZZ_CHECK(quiz::isPrintable(raw.codePoint));
      bytes.append(body.substr(pos, raw.length));
      pos += raw.length;
      continue;
    }
    FUZZ_CHECK(pos + 1 < body.size());
    const char kind = body[pos + 1];
    pos += 2;
    if (kind == '"' || kind == '\\') {
      bytes += kind;
    } else if (const char control = controlFor(kind)) {
      bytes += control;
    } else if (kind == 'x') {
      const char32_t value = readHex(body, pos, 2);
      pos += 2;
      const auto byte = static_cast<unsigned char>(value);
      if (byte >= 0x80) {
        FUZZ_CHECK(bytes.size() < original.size());
        FUZZ_CHECK(decodeUtf8(original.substr(bytes.size())).length == 0);
      } else {
        FUZZ_CHECK((byte < 0x20 && !hasLetterEscape(byte)) || byte == 0x7F);
      }
      bytes += static_cast<char>(byte);
    } else if (kind == 'u' || kind == 'U') {
      const std::size_t digits = kind == 'u' ? 4 : 8;
      const char32_t codePoint = readHex(body, pos, digits);
      pos += digits;
      FUZZ_CHECK(kind == 'u' ? codePoint >= 0x80 && codePoint <= 0xFFFF
                             : codePoint > 0xFFFF && codePoint <= 0x10FFFF);
      FUZZ_CHECK(codePoint < 0xD800 || codePoint > 0xDFFF);
      FUZZ_CHECK(!quiz::isPrintable(codePoint));
      appendUtf8(bytes, codePoint);
    } else {
      FUZZ_CHECK(!"an escape the quoted form does not use");
    }
  }
  return bytes;
}

bool isValidUtf8(std::string_view s) {
  while (!s.empty()) {
    const std::size_t length = decodeUtf8(s).length;
    if (length == 0)
      return false;
    s.remove_prefix(length);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string out = quiz::quote(input);

  FUZZ_CHECK(isValidUtf8(out));
  for (char c : out) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
  }
  FUZZ_CHECK(unquote(out, input) == input);

  // Appending leaves what was there and adds the same quoted text.
  std::string appended = "prefix:";
  quiz::appendQuoted(appended, input);
  FUZZ_CHECK(appended == "prefix:" + out);
  return 0;
}
