// A floating-point number: a double read from decimal text.
#pragma once

#include <string>
#include <string_view>

#include "quiz/kinds.hpp"

namespace quiz {

// An optional sign, then either
//   - digits with an optional fraction ("12", "1.5", ".5", "1.") and an optional exponent
//     ("e" or "E", an optional sign, digits), where single underscores may stand between two
//     digits as in integers ("1_000.5"); always decimal, so a leading 0 is just a digit; or
//   - inf, infinity or nan, in any mix of cases.
// The number is rounded to the nearest double. One too large for a double is "value out of
// range"; one too small for the smallest double rounds to zero of its sign, as any other
// rounding does. Anything else is "parse error".
//
// The text form has the fewest digits that read back to the same double (the nearest such
// digits when several qualify), written plainly ("1.5", "0.001", "10000") unless the form with
// an exponent is shorter even with its exponent counted as two digits; that exponent has its
// sign and no padding ("1e-9", "1e+300", "1.5e+20"). A whole number written plainly shows its
// exact digits ("36028797018963968"). Then "-0", "inf", "-inf", "nan", "-nan".
struct FloatKind : KindDefaults {
  using Value = double;
  static constexpr std::string_view name = "float";

  Parsed<double> parse(std::string_view text) const;
  std::string format(double value) const;
  bool isZero(double value) const { return value == 0; }
};

static_assert(OptionKind<FloatKind>);

}  // namespace quiz
