// Writing a set's values as a TOML configuration file that reads back to the same values.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/config.hpp"
#include "quiz/config/config_access.hpp"
#include "quiz/config/config_parts.hpp"
#include "quiz/internal/utf8.hpp"

namespace quiz {
namespace {

using internal::ConfigAccess;
using internal::OptionRecord;
using internal::ValueShape;

void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// A TOML basic string: " \ and the control characters escaped, every other character as it is.
// Nothing for text that is not valid UTF-8, which no TOML string can hold.
std::optional<std::string> tomlString(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const internal::Decoded decoded = internal::decodeUtf8(text);
    if (!decoded.valid)
      return std::nullopt;
    const char32_t c = decoded.codePoint;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\r':
        out.append("\\r");
        break;
      default:
        if (internal::isControlCharacter(c)) {
          static constexpr char kHex[] = "0123456789ABCDEF";
          out.append("\\u00").append(1, kHex[c >> 4]).append(1, kHex[c & 0xF]);
        } else {
          out.append(text.substr(0, decoded.length));
        }
    }
    text.remove_prefix(decoded.length);
  }
  return out.append("\"");
}

}  // namespace

std::optional<std::string> internal::tomlKey(std::string_view name) {
  const bool bare = !name.empty() && name.find_first_not_of(
                                         "abcdefghijklmnopqrstuvwxyz"
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789-_") == std::string_view::npos;
  return bare ? std::optional<std::string>(name) : tomlString(name);
}

namespace {

using internal::tomlKey;

// Whether `text` is an integer as TOML and the integer kinds write it: decimal, no leading zero,
// in the range of a 64-bit signed integer.
bool isPlainInteger(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::to_string(value) == text;
}

// Whether `text` is a TOML float: a sign, an integer part without leading zeros, then a fraction,
// an exponent or both; or inf or nan with a sign or none.
bool isTomlFloat(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-'))
    text.remove_prefix(1);
  if (text == "inf" || text == "nan")
    return true;
  const auto digits = [&text] {
    const std::size_t count = std::min(text.find_first_not_of("0123456789"), text.size());
    text.remove_prefix(count);
    return count;
  };
  const bool leadingZero = text.size() > 1 && text[0] == '0' && text[1] >= '0' && text[1] <= '9';
  if (digits() == 0 || leadingZero)
    return false;
  const bool fraction = text.starts_with('.');
  if (fraction) {
    text.remove_prefix(1);
    if (digits() == 0)
      return false;
  }
  const bool exponent = text.starts_with('e') || text.starts_with('E');
  if (exponent) {
    text.remove_prefix(1);
    if (text.starts_with('+') || text.starts_with('-'))
      text.remove_prefix(1);
    if (digits() == 0)
      return false;
  }
  return text.empty() && (fraction || exponent);
}

// A value as TOML writes it: a number where the kind's text is one and the kind does not quote
// its values, a string otherwise.
std::optional<std::string> tomlScalar(std::string_view text, bool quoted) {
  if (!quoted && (isPlainInteger(text) || isTomlFloat(text)))
    return std::string(text);
  return tomlString(text);
}

unsigned hexDigit(char c) {
  return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// Reads back the library's quoted form ("a\tb", quiz/quote.hpp) from the start of `text`:
// the bytes it stands for and its length, or nothing for text that is not one.
struct Unquoted {
  std::string bytes;
  std::size_t length;
};
std::optional<Unquoted> unquoteAtStart(std::string_view text) {
  if (text.empty() || text[0] != '"')
    return std::nullopt;
  Unquoted out{{}, 0};
  for (std::size_t i = 1; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      out.length = i + 1;
      return out;
    }
    if (c != '\\') {
      out.bytes.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 >= text.size())
      return std::nullopt;
    const char escape = text[i + 1];
    const std::string_view letters = "abfnrtv\\\"";
    static constexpr char kMeant[] = "\a\b\f\n\r\t\v\\\"";
    if (const std::size_t at = letters.find(escape); at != std::string_view::npos) {
      out.bytes.push_back(kMeant[at]);
      i += 2;
      continue;
    }
    const std::size_t digits = escape == 'x' ? 2 : escape == 'u' ? 4 : escape == 'U' ? 8 : 0;
    if (digits == 0 || i + 2 + digits > text.size())
      return std::nullopt;
    char32_t value = 0;
    for (std::size_t d = 0; d < digits; ++d) {
      const char h = text[i + 2 + d];
      const bool isHex = (h >= '0' && h <= '9') || ((h | 0x20) >= 'a' && (h | 0x20) <= 'f');
      if (!isHex)
        return std::nullopt;
      value = (value << 4) | hexDigit(h);
    }
    if (escape == 'x')
      out.bytes.push_back(static_cast<char>(value));
    else
      appendUtf8(out.bytes, value);
    i += 2 + digits;
  }
  return std::nullopt;
}

// A list's value as a TOML array, from its text form (quiz/kinds/list_kind.hpp): ["a", "b"]
// with each element quoted when its kind quotes values, [1, 2] otherwise. Nothing when an
// element cannot be written.
std::optional<std::string> tomlArray(std::string_view text) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']')
    return std::nullopt;
  std::string_view rest = text.substr(1, text.size() - 2);
  std::string out = "[";
  for (bool first = true; !rest.empty(); first = false) {
    std::optional<std::string> element;
    if (std::optional<Unquoted> unquoted = unquoteAtStart(rest)) {
      element = tomlString(unquoted->bytes);
      rest.remove_prefix(unquoted->length);
    } else {
      const std::size_t end = std::min(rest.find(", "), rest.size());
      element = tomlScalar(rest.substr(0, end), false);
      rest.remove_prefix(end);
    }
    if (!element)
      return std::nullopt;
    out.append(first ? "" : ", ").append(*element);
    if (!rest.empty()) {
      if (!rest.starts_with(", "))
        return std::nullopt;
      rest.remove_prefix(2);
    }
  }
  return out.append("]");
}

std::optional<std::string> tomlValue(const OptionRecord& record, const OptionInfo& info) {
  switch (internal::shapeOf(record)) {
    case ValueShape::boolean:
      if (info.value == "true" || info.value == "false")
        return info.value;
      return tomlString(info.value);
    case ValueShape::counting:
      return tomlScalar(info.value, false);
    case ValueShape::list:
      return tomlArray(info.value);
    default:
      return tomlScalar(info.value, record.traits->quotesDefault);
  }
}

// A usage text as comment lines: what TOML allows in a comment, every line starting "# ".
void appendComment(std::string& out, std::string_view text) {
  out.append("# ");
  while (!text.empty()) {
    const internal::Decoded decoded = internal::decodeUtf8(text);
    if (decoded.valid && decoded.codePoint == '\n')
      out.append("\n# ");
    else if (!decoded.valid)
      out.append("\xEF\xBF\xBD");  // U+FFFD
    else if (decoded.codePoint != '\t' && internal::isControlCharacter(decoded.codePoint))
      out.push_back(' ');
    else
      out.append(text.substr(0, decoded.length));
    text.remove_prefix(decoded.length);
  }
  out.push_back('\n');
}

// The key a written file uses for the option: its first extra key, or its name.
std::string_view keyOf(const OptionInfo& info, const ConfigRules& rules) {
  for (const auto& [key, name] : rules.extraKeys) {
    if (name == info.name)
      return key;
  }
  return info.name;
}

bool skipNone(const OptionRecord&) {
  return false;
}

}  // namespace

std::string internal::configKeys(const OptionSet& options, ConfigValues which,
                                 const ConfigRules& rules, bool (*skip)(const OptionRecord&)) {
  std::string out;
  options.visit([&](const OptionInfo& info) {
    const OptionRecord* record = ConfigAccess::find(options, info.name);
    if (record == nullptr || !internal::isConfigurable(*record, rules) || skip(*record))
      return;
    if (which == ConfigValues::changed && info.value == info.defaultText)
      return;
    if (!out.empty())
      out.push_back('\n');
    const std::optional<std::string> key = tomlKey(keyOf(info, rules));
    if (!key) {
      out.append("# an option whose name is not valid UTF-8 is left out\n");
      return;
    }
    appendComment(out, info.usage);
    // An empty array sets no element, so the option would read back as its default.
    if (info.value == "[]" && info.defaultText != "[]" &&
        internal::shapeOf(*record) == ValueShape::list)
      out.append("# ").append(*key).append(" is left out: it is empty, which a file cannot say\n");
    else if (const std::optional<std::string> value = tomlValue(*record, info))
      out.append(*key).append(" = ").append(*value).append("\n");
    else
      out.append("# ").append(*key).append(" is left out: its value is not valid UTF-8\n");
  });
  return out;
}

std::string configText(const OptionSet& options, ConfigValues which, const ConfigRules& rules) {
  return internal::configKeys(options, which, rules, &skipNone);
}

}  // namespace quiz
