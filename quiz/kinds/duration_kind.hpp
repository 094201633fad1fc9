// A length of time, such as 1h30m, 1.5s, -2m or 300ms, kept in nanoseconds.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "quiz/kinds.hpp"

namespace quiz {

// An optional sign, then "0" alone or one or more terms, each a decimal number ("1", "1.5",
// ".5", "2.") followed at once by a unit: ns, us (or µs, μs), ms, s, m, h. A term must come to a
// whole number of nanoseconds, and the total must fit 64-bit signed nanoseconds.
//
// The reasons, the first met reading from the left: "parse error" (no number where a term
// begins), "missing unit" (a number with none after it), "unknown unit; use ns, us, ms, s, m,
// h"; only for text that reads without any of those, "not a whole number of nanoseconds" or
// "value out of range".
//
// The text form is the shortest of the listing's style: "0s"; below a second one unit with a
// fraction ("500ns", "1.5us", "300ms"); from a second on, hours and minutes when there are any
// and then seconds with a fraction ("1h30m0s", "2m0.5s", "1.5s").
struct DurationKind : KindDefaults {
  using Value = std::chrono::nanoseconds;
  static constexpr std::string_view name = "duration";

  Parsed<std::chrono::nanoseconds> parse(std::string_view text) const;
  std::string format(std::chrono::nanoseconds value) const;
  bool isZero(std::chrono::nanoseconds value) const { return value.count() == 0; }
};

static_assert(OptionKind<DurationKind>);

}  // namespace quiz
