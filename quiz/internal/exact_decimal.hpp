// Correctly rounded conversions between decimal digits and doubles, without the standard
// library's floating-point text conversions and their tables. Not installed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quiz::internal {

// Significant digits beyond these cannot change which double a number rounds to, once it is
// known whether any of them is not zero: a halfway point between two doubles has at most 767.
inline constexpr std::size_t kDecisiveDigits = 800;

// A non-negative decimal number: digits × 10^exponent, with `digits` empty for zero or starting
// with a non-zero digit, at most kDecisiveDigits of them; `truncated` tells that non-zero digits
// followed them (the number is a little larger than digits × 10^exponent).
struct DecimalNumber {
  std::string_view digits;
  bool truncated = false;
  std::int64_t exponent = 0;
};

// The double nearest to `number`, ties to the even one; nothing when that would be beyond the
// largest finite double. A number below half the smallest one is 0.
std::optional<double> nearestDouble(const DecimalNumber& number);

// The fewest significant digits that read back to a double, the nearest to it when several
// qualify: value = d.ddd × 10^exponent.
struct ShortestDigits {
  std::array<char, 17> digits{};
  std::size_t count = 0;
  int exponent = 0;
};

// For a finite double greater than 0.
ShortestDigits shortestDigits(double value);

// Appends every digit of a whole, non-negative double: 2^55 is 36028797018963968, where its
// shortest digits would write 36028797018963970.
void appendWholeNumber(std::string& text, double value);

}  // namespace quiz::internal
