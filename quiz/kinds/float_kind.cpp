#include "quiz/kinds/float_kind.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "quiz/internal/exact_decimal.hpp"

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

// The significant digits of a number read by the grammar, and the power of ten that scales
// them. Leading zeros only move the point; digits past the decisive ones are remembered only as
// whether one was not zero.
class SignificantDigits {
 public:
  explicit SignificantDigits(const NumberText& number) {
    for (const char c : number.whole)
      take(c, false);
    for (const char c : number.fraction)
      take(c, true);
    // Counts are held well inside 64 bits, since no text is long enough to reach the bound.
    constexpr std::int64_t kBound = std::int64_t{1} << 50;
    std::int64_t exponent = 0;
    for (const char c : number.exponent) {
      if (c != '_')
        exponent = std::min(exponent * 10 + (c - '0'), kBound);
    }
    exponent_ += number.negativeExponent ? -exponent : exponent;
  }

  internal::DecimalNumber decimal() const {
    return {std::string_view(kept_.data(), count_), truncated_, exponent_};
  }

 private:
  void take(char c, bool inFraction) {
    if (c == '_' || (count_ == 0 && c == '0')) {
      exponent_ -= inFraction && c == '0' ? 1 : 0;
      return;
    }
    if (count_ < kept_.size()) {
      kept_[count_++] = c;
      exponent_ -= inFraction ? 1 : 0;
    } else {
      truncated_ = truncated_ || c != '0';
      exponent_ += inFraction ? 0 : 1;
    }
  }

  std::array<char, internal::kDecisiveDigits> kept_;
  std::size_t count_ = 0;
  bool truncated_ = false;
  std::int64_t exponent_ = 0;
};

std::size_t decimalLength(std::uint32_t number) {
  std::size_t length = 1;
  for (; number >= 10; number /= 10)
    ++length;
  return length;
}

// Plain ("1500", "0.001") when that is no longer than the exponent form with an exponent of at
// least two digits, so that round numbers up to 10000 and fractions down to 0.001 stay plain;
// else the exponent form, its exponent unpadded ("1.5e+20", "1e-9").
// A whole number written plainly shows its exact digits: as short as the shortest digits padded
// with zeros, and the same number.
void appendShortest(std::string& text, double value) {
  const internal::ShortestDigits shortest = internal::shortestDigits(value);
  const std::string_view digits(shortest.digits.data(), shortest.count);
  const std::size_t count = digits.size();
  const int power = shortest.exponent;
  const auto magnitude = static_cast<std::uint32_t>(power < 0 ? -power : power);
  const std::size_t exponentForm =
      count + (count > 1 ? 1 : 0) + 2 + std::max<std::size_t>(2, decimalLength(magnitude));
  if (power >= 0) {
    const auto wholeDigits = static_cast<std::size_t>(power) + 1;
    const std::size_t plain = count > wholeDigits ? count + 1 : wholeDigits;
    if (plain <= exponentForm) {
      if (count > wholeDigits)
        text.append(digits.substr(0, wholeDigits)).append(".").append(digits.substr(wholeDigits));
      else
        internal::appendWholeNumber(text, value);
      return;
    }
  } else if (count + 1 + magnitude <= exponentForm) {
    text.append("0.").append(magnitude - 1, '0').append(digits);
    return;
  }
  text.append(digits.substr(0, 1));
  if (count > 1)
    text.append(".").append(digits.substr(1));
  text.append(power < 0 ? "e-" : "e+");
  std::array<char, 8> exponent;
  std::size_t at = exponent.size();
  std::uint32_t rest = magnitude;
  do {
    exponent[--at] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  text.append(exponent.data() + at, exponent.size() - at);
}

}  // namespace

Parsed<double> FloatKind::parse(std::string_view text) const {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative || (!text.empty() && text[0] == '+'))
    text.remove_prefix(1);
  const double sign = negative ? -1.0 : 1.0;
  if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity"))
    return {sign * std::numeric_limits<double>::infinity(), {}};
  if (equalsIgnoringCase(text, "nan"))
    return {std::copysign(std::numeric_limits<double>::quiet_NaN(), sign), {}};

  const std::optional<NumberText> number = readNumber(text);
  if (!number)
    return Parsed<double>::failed("parse error");
  const std::optional<double> magnitude =
      internal::nearestDouble(SignificantDigits(*number).decimal());
  if (!magnitude)
    return Parsed<double>::failed("value out of range");
  return {sign * *magnitude, {}};
}

std::string FloatKind::format(double value) const {
  if (std::isnan(value))
    return std::signbit(value) ? "-nan" : "nan";
  std::string text = std::signbit(value) ? "-" : "";
  if (std::isinf(value))
    return text.append("inf");
  if (value == 0)
    return text.append("0");
  appendShortest(text, std::fabs(value));
  return text;
}

}  // namespace quiz
