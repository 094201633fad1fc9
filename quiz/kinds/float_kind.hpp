// A floating-point number: a double read from decimal text.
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

// An optional sign, then either
//   - digits with an optional fraction ("12", "1.5", ".5", "1.") and an optional exponent
//     ("e" or "E", an optional sign, digits), where single underscores may stand between two
//     digits as in integers ("1_000.5"); always decimal, so a leading 0 is just a digit; or
//   - inf, infinity or nan, in any mix of cases.
// The number is rounded to the nearest T. One too large for T is "value out of range" ("1e39"
// for float, "1e309" for double); one too small for T's smallest rounds to zero of its sign, as
// any other rounding does. Anything else is "parse error".
//
// The text form is the shortest that reads back to the same T: "1.5", "1e+300", "-0", "inf",
// "-inf", "nan".
template <FloatingValue T>
struct FloatingKind : KindDefaults {
  using Value = T;
  static constexpr std::string_view name = "float";

  Parsed<T> parse(std::string_view text) const;
  std::string format(T value) const;
  bool isZero(T value) const { return value == 0; }
};

extern template struct FloatingKind<float>;
extern template struct FloatingKind<double>;
extern template struct FloatingKind<long double>;

// A double: the floating-point kind every release has had.
struct FloatKind : FloatingKind<double> {};

static_assert(OptionKind<FloatKind>);
static_assert(OptionKind<FloatingKind<float>>);

}  // namespace quiz
