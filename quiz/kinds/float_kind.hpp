// A floating-point number: a float, double or long double read from decimal text.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "quiz/kinds.hpp"

namespace quiz {

// A floating-point number of type T: float, double or long double.
template <typename T>
concept FloatingValue =
    std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, long double>;

namespace internal {
// Each type's conversions live in a file of their own, so that a program links only those of
// the types it uses: a double's are exact arithmetic of the library's own; a float's and a long
// double's are the standard library's.
Parsed<float> readFloating(std::string_view text, float);
Parsed<double> readFloating(std::string_view text, double);
Parsed<long double> readFloating(std::string_view text, long double);
std::string writeFloating(float value);
std::string writeFloating(double value);
std::string writeFloating(long double value);
}  // namespace internal

// An optional sign, then either
//   - digits with an optional fraction ("12", "1.5", ".5", "1.") and an optional exponent
//     ("e" or "E", an optional sign, digits), where single underscores may stand between two
//     digits as in integers ("1_000.5"); always decimal, so a leading 0 is just a digit; or
//   - inf, infinity or nan, in any mix of cases.
// The number is rounded to the nearest T. One too large for T is "value out of range" ("1e39"
// for float, "1e309" for double); one too small for T's smallest rounds to zero of its sign, as
// any other rounding does. Anything else is "parse error".
//
// The text form has the fewest digits that read back to the same T. For a double, the nearest
// such digits when several qualify, written plainly ("1.5", "0.001", "10000") unless the form
// with an exponent is shorter even with its exponent counted as two digits; a whole number
// written plainly shows its exact digits ("36028797018963968"). For a float or a long double,
// the shortest text whichever form it takes ("1e+04"). Either way an exponent has its sign and
// no padding ("1e-9", "1e+300", "1.5e+20"). Then "-0", "inf", "-inf", "nan", "-nan".
template <FloatingValue T>
struct FloatingKind : KindDefaults {
  using Value = T;
  static constexpr std::string_view name = "float";

  Parsed<T> parse(std::string_view text) const { return internal::readFloating(text, T()); }
  std::string format(T value) const { return internal::writeFloating(value); }
  bool isZero(T value) const { return value == 0; }
};

// A double: the floating-point kind every release has had.
struct FloatKind : FloatingKind<double> {};

static_assert(OptionKind<FloatKind>);
static_assert(OptionKind<FloatingKind<float>>);

}  // namespace quiz
