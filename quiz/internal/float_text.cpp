/*
 * Splits floating-point text into views of its whole, fraction and exponent digits, and works from
 * those parts without computing the number's value. One function finds the power of ten of the
 * leading digit, another writes the parts out again without underscores. The views point into the
 * caller's text, which must outlive them. The sign is taken off before the grammar is read, so a
 * leading "-" here is a parse error.
 */
#include "quiz/internal/float_text.hpp"

#include "quiz/internal/standard_floating.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace quiz::internal {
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
    // Steps over the underscore only, leaving the digit after it to the loop: "1_0" is taken
    // whole, "1__0" stops after the 1.
    if (length + 1 < text.size() && text[length] == '_' && isDigit(text[length + 1]))
      ++length;
  }
  const std::string_view digits = text.substr(0, length);
  text.remove_prefix(length);
  return digits;
}

}  // namespace

std::optional<NumberText> readNumberText(std::string_view text) {
  NumberText number;
  number.whole = takeDigits(text);
  if (!text.empty() && text[0] == '.') {
    text.remove_prefix(1);
    number.fraction = takeDigits(text);
  }
  // Either side of the point may be missing, so "5." and ".5" pass, but "." and "e5" do not.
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
  // Only `text` is folded to lower case. Passing both ends makes lengths count, so "infinit" does
  // not match "infinity".
  return std::equal(
      text.begin(), text.end(), lowerCaseWord.begin(), lowerCaseWord.end(),
      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b; });
}

void appendExponent(std::string& text, int power) {
  text.append(power < 0 ? "e-" : "e+");
  std::array<char, 12> digits;
  std::size_t at = digits.size();
  // Negated as unsigned, since the lowest int has no positive counterpart.
  unsigned rest = power < 0 ? 0u - static_cast<unsigned>(power) : static_cast<unsigned>(power);
  do {
    digits[--at] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  text.append(digits.data() + at, digits.size() - at);
}

// For "12.5e3" the leading digit stands at 1, plus 3 gives 4; for "0.05e3" it is -2 + 3 = 1. When
// every digit is zero the result only reflects how many zeros were written.
std::int64_t leadingPowerOfTen(const NumberText& number) {
  constexpr std::int64_t kBound = std::int64_t{1} << 50;
  std::int64_t exponent = 0;
  for (const char c : number.exponent) {
    // Capping at each step keeps the next multiplication by 10 within 64 bits, however many digits
    // the exponent has.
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

std::string withoutSeparators(const NumberText& number) {
  std::string digits;
  const auto take = [&digits](std::string_view part) {
    for (const char c : part) {
      if (c != '_')
        digits += c;
    }
  };
  take(number.whole);
  digits += '.';
  take(number.fraction);
  digits += number.negativeExponent ? "e-" : "e+";
  // An absent exponent becomes 0, so ".5" gives ".5e+0" and "1_000" gives "1000.e+0".
  take(number.exponent.empty() ? std::string_view("0") : number.exponent);
  return digits;
}

}  // namespace quiz::internal
