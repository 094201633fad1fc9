#include "quiz/internal/scaled_decimal.hpp"

#include <limits>

namespace quiz::internal {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view takeDigits(std::string_view& text) {
  std::size_t count = 0;
  while (count < text.size() && isDigit(text[count]))
    ++count;
  const std::string_view digits = text.substr(0, count);
  text.remove_prefix(count);
  return digits;
}

struct FractionTimesUnit {
  std::uint64_t whole;  // the whole part of the product
  bool exact;           // nothing is left over below 1
};

// 0.d1d2...dn × unit, by long multiplication from the last digit: each step's carry stays below
// `unit`, so it fits whenever 10 × unit does, and no digit of the product needs to be kept,
// only whether one of them is not zero.
FractionTimesUnit multiplyFraction(std::string_view digits, std::uint64_t unit) {
  std::uint64_t carry = 0;
  bool exact = true;
  for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
    const std::uint64_t product = static_cast<std::uint64_t>(*at - '0') * unit + carry;
    exact = exact && product % 10 == 0;
    carry = product / 10;
  }
  return {carry, exact};
}

}  // namespace

std::optional<DecimalDigits> takeDecimal(std::string_view& text) {
  std::string_view rest = text;
  DecimalDigits number;
  number.whole = takeDigits(rest);
  if (!rest.empty() && rest[0] == '.') {
    rest.remove_prefix(1);
    number.fraction = takeDigits(rest);
  }
  if (number.whole.empty() && number.fraction.empty())
    return std::nullopt;
  text = rest;
  return number;
}

Scaled scaleDecimal(const DecimalDigits& number, std::uint64_t unit) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const FractionTimesUnit fraction = multiplyFraction(number.fraction, unit);
  if (!fraction.exact)
    return {0, ScaleFailure::notWhole};
  std::uint64_t whole = 0;
  for (const char c : number.whole) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (whole > (kMax - digit) / 10)
      return {0, ScaleFailure::outOfRange};
    whole = whole * 10 + digit;
  }
  if (whole != 0 && whole > kMax / unit)
    return {0, ScaleFailure::outOfRange};
  if (whole * unit > kMax - fraction.whole)
    return {0, ScaleFailure::outOfRange};
  return {whole * unit + fraction.whole, ScaleFailure::none};
}

}  // namespace quiz::internal
