#include "quiz/kinds/float_kind.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "quiz/internal/exact_decimal.hpp"
#include "quiz/internal/float_text.hpp"

namespace quiz {
namespace {

// The significant digits of a number read by the grammar, and the power of ten that scales
// them. Leading zeros only move the point; digits past the decisive ones are remembered only as
// whether one was not zero.
class SignificantDigits {
 public:
  explicit SignificantDigits(const internal::NumberText& number) {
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
  internal::appendExponent(text, power);
}

}  // namespace

namespace internal {

Parsed<double> readFloating(std::string_view text, double) {
  return readSignedFloating<double>(text, [](const NumberText& number) {
    const std::optional<double> magnitude = nearestDouble(SignificantDigits(number).decimal());
    return magnitude ? Parsed<double>{*magnitude, {}}
                     : Parsed<double>::failed("value out of range");
  });
}

std::string writeFloating(double value) {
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

}  // namespace internal
}  // namespace quiz
