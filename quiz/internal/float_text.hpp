// The grammar of floating-point text (quiz/kinds/float_kind.hpp), shared by the conversions of
// each floating type. Not installed.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "quiz/kinds.hpp"

namespace quiz::internal {

// The parts of a number that follows the grammar, as written (underscores included).
struct NumberText {
  std::string_view whole;
  std::string_view fraction;
  bool negativeExponent = false;
  std::string_view exponent;
};

// The number `text` spells, without a sign; nothing when it breaks the grammar.
std::optional<NumberText> readNumberText(std::string_view text);

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCaseWord);

// Reads the sign and the words inf, infinity and nan itself, and any other text through
// `readMagnitude`, which takes the NumberText and gives a Parsed<T> of the number without its
// sign.
template <typename T, typename ReadMagnitude>
Parsed<T> readSignedFloating(std::string_view text, ReadMagnitude readMagnitude) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative || (!text.empty() && text[0] == '+'))
    text.remove_prefix(1);
  const T sign = negative ? T(-1) : T(1);
  if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity"))
    return {sign * std::numeric_limits<T>::infinity(), {}};
  if (equalsIgnoringCase(text, "nan"))
    return {std::copysign(std::numeric_limits<T>::quiet_NaN(), sign), {}};
  const std::optional<NumberText> number = readNumberText(text);
  if (!number)
    return Parsed<T>::failed("parse error");
  Parsed<T> magnitude = readMagnitude(*number);
  magnitude.value *= sign;
  return magnitude;
}

// Appends "e-9" or "e+300": an exponent with its sign and no padding.
void appendExponent(std::string& text, int power);

}  // namespace quiz::internal
