#include "quiz/kinds/float_kind.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace quiz {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Takes digit { ["_"] digit } from the front of `text`: the digits as written, underscores
// included; empty when no digit begins it. An underscore not followed by a digit is left in
// `text`, where it makes the number a parse error.
std::string_view takeDigits(std::string_view& text) {
  std::size_t length = 0;
  while (length < text.size() && isDigit(text[length])) {
    ++length;
    if (length + 1 < text.size() && text[length] == '_' && isDigit(text[length + 1]))
      ++length;
  }
  const std::string_view digits = text.substr(0, length);
  text.remove_prefix(length);
  return digits;
}

// The parts of a number that follows the grammar, as written.
struct NumberText {
  std::string_view whole;
  std::string_view fraction;
  bool negativeExponent = false;
  std::string_view exponent;
};

std::optional<NumberText> readNumber(std::string_view text) {
  NumberText number;
  number.whole = takeDigits(text);
  if (!text.empty() && text[0] == '.') {
    text.remove_prefix(1);
    number.fraction = takeDigits(text);
  }
  if (number.whole.empty() && number.fraction.empty())
    return std::nullopt;
  if (!text.empty() && (text[0] == 'e' || text[0] == 'E')) {
    text.remove_prefix(1);
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
      number.negativeExponent = text[0] == '-';
      text.remove_prefix(1);
    }
    number.exponent = takeDigits(text);
    if (number.exponent.empty())
      return std::nullopt;
  }
  if (!text.empty())
    return std::nullopt;
  return number;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCaseWord) {
  return std::equal(
      text.begin(), text.end(), lowerCaseWord.begin(), lowerCaseWord.end(),
      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b; });
}

// The power of ten of a number's first significant digit, with its exponent added: at least 0
// exactly when the number is 1 or more. Counts are held well inside 64 bits, since no text is
// long enough to reach the bound.
std::int64_t leadingPowerOfTen(const NumberText& number) {
  constexpr std::int64_t kBound = std::int64_t{1} << 50;
  std::int64_t exponent = 0;
  for (const char c : number.exponent) {
    if (c != '_')
      exponent = std::min(exponent * 10 + (c - '0'), kBound);
  }
  if (number.negativeExponent)
    exponent = -exponent;
  std::int64_t position = -1;  // of the first significant digit, counted as a power of ten
  bool found = false;
  std::int64_t wholeDigits = 0;
  for (const char c : number.whole) {
    if (c == '_')
      continue;
    if (found || c != '0') {
      found = true;
      ++wholeDigits;
    }
  }
  if (found) {
    position = std::min(wholeDigits, kBound) - 1;
  } else {
    for (const char c : number.fraction) {
      if (c == '_')
        continue;
      if (c != '0')
        break;
      position = std::max(position - 1, -kBound);
    }
  }
  return position + exponent;
}

// The number text as std::from_chars reads it: no underscores, no "+".
std::string withoutSeparators(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (const char c : text) {
    if (c != '_')
      digits += c;
  }
  return digits;
}

}  // namespace

template <FloatingValue T>
Parsed<T> FloatingKind<T>::parse(std::string_view text) const {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative || (!text.empty() && text[0] == '+'))
    text.remove_prefix(1);
  const T sign = negative ? T(-1) : T(1);
  if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity"))
    return {sign * std::numeric_limits<T>::infinity(), {}};
  if (equalsIgnoringCase(text, "nan"))
    return {std::copysign(std::numeric_limits<T>::quiet_NaN(), sign), {}};

  const std::optional<NumberText> number = readNumber(text);
  if (!number)
    return Parsed<T>::failed("parse error");
  const std::string digits = withoutSeparators(text);
  T magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (error == std::errc::result_out_of_range) {
    // from_chars gives no value for either way out: too large is refused, too small is zero.
    if (leadingPowerOfTen(*number) >= 0)
      return Parsed<T>::failed("value out of range");
    magnitude = 0;
  } else if (error != std::errc{} || end != digits.data() + digits.size()) {
    return Parsed<T>::failed("parse error");
  }
  return {sign * magnitude, {}};
}

template <FloatingValue T>
std::string FloatingKind<T>::format(T value) const {
  std::array<char, 64> buffer;
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), end);
}

template struct FloatingKind<float>;
template struct FloatingKind<double>;
template struct FloatingKind<long double>;

}  // namespace quiz
