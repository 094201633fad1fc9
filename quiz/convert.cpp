#include "quiz/convert.hpp"

#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include "quiz/internal/integer_text.hpp"

namespace quiz {
namespace {

constexpr unsigned kNotADigit = 36;

// The value of a digit byte in any base up to 36; kNotADigit for every other byte.
constexpr unsigned digitValue(char c) {
  if (c >= '0' && c <= '9')
    return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'z')
    return static_cast<unsigned>(c - 'a') + 10;
  if (c >= 'A' && c <= 'Z')
    return static_cast<unsigned>(c - 'A') + 10;
  return kNotADigit;
}

struct Radix {
  unsigned base;
  std::size_t prefixLength;  // bytes taken by the prefix: 0b, 0o, 0x, or the 0 of octal
};

// The base announced by the start of an unsigned number text (which is never empty).
Radix radixOf(std::string_view digits) {
  if (digits[0] != '0')
    return {10, 0};
  if (digits.size() >= 3) {
    switch (digits[1]) {
      case 'b':
      case 'B':
        return {2, 2};
      case 'o':
      case 'O':
        return {8, 2};
      case 'x':
      case 'X':
        return {16, 2};
      default:
        break;
    }
  }
  return {8, 1};
}

// Underscores only separate: each must come right after a digit or a base prefix and right
// before a digit. `text` is the number after its sign, already read without a bad byte, so any
// byte next to an underscore that is not an underscore itself is a digit or the prefix.
bool separatorsValid(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_')
      continue;
    bool afterDigitOrPrefix = i > 0 && text[i - 1] != '_';
    bool beforeDigit = i + 1 < text.size() && text[i + 1] != '_';
    if (!afterDigitOrPrefix || !beforeDigit)
      return false;
  }
  return true;
}

Converted<std::int64_t> failed(ConversionFailure failure) {
  return {0, failure};
}

// The usual value, plain decimal: the general loop below pays for bases, separators and an
// overflow check on every digit. A first digit 1-9 (a leading 0 announces another base) and at
// most 18 digits, below 2^63 whatever they are, need none of that. Anything else, empty text
// included, is left to the general loop, which also gives every failure its reason.
constexpr std::size_t kMaxPlainDigits = 18;

std::optional<std::uint64_t> plainDecimal(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxPlainDigits || digits[0] < '1' || digits[0] > '9')
    return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

}  // namespace

std::string_view reasonText(ConversionFailure failure) {
  switch (failure) {
    case ConversionFailure::parseError:
      return "parse error";
    case ConversionFailure::valueOutOfRange:
      return "value out of range";
  }
  return "parse error";
}

Converted<std::int64_t> parseInteger(std::string_view text) {
  if (text.empty())
    return failed(ConversionFailure::parseError);
  bool negative = text[0] == '-';
  if (negative || text[0] == '+')
    text.remove_prefix(1);
  if (text.empty())
    return failed(ConversionFailure::parseError);
  if (const std::optional<std::uint64_t> plain = plainDecimal(text)) {
    const auto value = static_cast<std::int64_t>(*plain);
    return {negative ? -value : value, std::nullopt};
  }

  const Radix radix = radixOf(text);
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t magnitude = 0;
  bool sawUnderscore = false;
  for (char c : text.substr(radix.prefixLength)) {
    if (c == '_') {
      sawUnderscore = true;
      continue;
    }
    unsigned digit = digitValue(c);
    if (digit >= radix.base)
      return failed(ConversionFailure::parseError);
    if (magnitude > kMax / radix.base || magnitude * radix.base > kMax - digit) {
      return failed(ConversionFailure::valueOutOfRange);
    }
    magnitude = magnitude * radix.base + digit;
  }
  if (sawUnderscore && !separatorsValid(text)) {
    return failed(ConversionFailure::parseError);
  }

  constexpr std::uint64_t kMostNegativeMagnitude = std::uint64_t{1} << 63;
  if (magnitude > kMostNegativeMagnitude || (magnitude == kMostNegativeMagnitude && !negative)) {
    return failed(ConversionFailure::valueOutOfRange);
  }
  // Two's complement negation in unsigned arithmetic, so that 2^63 maps to the minimum.
  std::uint64_t bits = negative ? ~magnitude + 1 : magnitude;
  return {static_cast<std::int64_t>(bits), std::nullopt};
}

Converted<bool> parseBoolean(std::string_view text) {
  // By length first: every spelling is one, four or five bytes long.
  switch (text.size()) {
    case 1:
      if (text == "1" || text == "t" || text == "T")
        return {true, std::nullopt};
      if (text == "0" || text == "f" || text == "F")
        return {false, std::nullopt};
      break;
    case 4:
      if (text == "true" || text == "TRUE" || text == "True")
        return {true, std::nullopt};
      break;
    case 5:
      if (text == "false" || text == "FALSE" || text == "False")
        return {false, std::nullopt};
      break;
    default:
      break;
  }
  return {false, ConversionFailure::parseError};
}

std::string formatInteger(std::int64_t value) {
  std::array<char, internal::kMaxIntegerTextSize> buffer;
  return std::string(internal::formatInteger(value, buffer));
}

std::string_view internal::formatInteger(std::int64_t value,
                                         std::span<char, kMaxIntegerTextSize> buffer) {
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

}  // namespace quiz
