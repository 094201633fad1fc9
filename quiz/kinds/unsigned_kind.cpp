#include "quiz/kinds/unsigned_kind.hpp"

#include <limits>

namespace quiz {
namespace {

// The base a number announces and the text of its digits after the announcement.
struct BaseAndDigits {
  unsigned base;
  std::string_view digits;
};

// A leading 0 announces octal, or with b, o or x (either case) and at least one byte after
// them, binary, octal or hexadecimal.
BaseAndDigits splitBase(std::string_view number) {
  if (number.size() < 2 || number[0] != '0')
    return {10, number};
  if (number.size() > 2) {
    switch (number[1] | 0x20) {  // bit 5 folds an ASCII capital onto its small letter
      case 'b':
        return {2, number.substr(2)};
      case 'o':
        return {8, number.substr(2)};
      case 'x':
        return {16, number.substr(2)};
      default:
        break;
    }
  }
  return {8, number.substr(1)};
}

unsigned valueOfDigit(char c) {
  if (c >= '0' && c <= '9')
    return static_cast<unsigned>(c - '0');
  const char lower = static_cast<char>(c | 0x20);
  if (lower >= 'a' && lower <= 'z')
    return static_cast<unsigned>(lower - 'a') + 10;
  return std::numeric_limits<unsigned>::max();
}

// An underscore may only stand between two digits, or between the base prefix and a digit.
bool underscoresBetweenDigits(std::string_view number, std::string_view digits) {
  const bool afterPrefix = digits.size() < number.size();
  for (std::size_t at = 0; at < digits.size(); ++at) {
    if (digits[at] != '_')
      continue;
    const bool hasLeft = at == 0 ? afterPrefix : digits[at - 1] != '_';
    const bool hasRight = at + 1 < digits.size() && digits[at + 1] != '_';
    if (!hasLeft || !hasRight)
      return false;
  }
  return true;
}

}  // namespace

Parsed<std::uint64_t> UnsignedKind::parse(std::string_view text) const {
  using Result = Parsed<std::uint64_t>;
  if (!text.empty() && text[0] == '+')
    text.remove_prefix(1);
  if (text.empty())
    return Result::failed("parse error");
  const BaseAndDigits number = splitBase(text);
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : number.digits) {
    if (c == '_')
      continue;
    const unsigned digit = valueOfDigit(c);
    if (digit >= number.base)
      return Result::failed("parse error");
    if (value > (kMax - digit) / number.base)
      return Result::failed("value out of range");
    value = value * number.base + digit;
  }
  if (!underscoresBetweenDigits(text, number.digits))
    return Result::failed("parse error");
  return {value, {}};
}

}  // namespace quiz
