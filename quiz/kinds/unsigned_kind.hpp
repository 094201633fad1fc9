// A whole number from 0 to 2^64 - 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quiz/kinds.hpp"

namespace quiz {

// The integer grammar of parseInteger (quiz/convert.hpp) without a minus sign: an optional "+";
// a base prefix 0b, 0o, 0x (either case) or a leading 0 for octal, else decimal; digits with
// single underscores between them. A "-", even in "-0", is a parse error. Reading from the left,
// the first bad byte ("parse error") or the first digit past 2^64 - 1 ("value out of range")
// decides; a misplaced underscore is a parse error when neither came first.
//
// The text form is decimal with no leading zeros.
struct UnsignedKind : KindDefaults {
  using Value = std::uint64_t;
  static constexpr std::string_view name = "uint";

  Parsed<std::uint64_t> parse(std::string_view text) const;
  std::string format(std::uint64_t value) const { return std::to_string(value); }
  bool isZero(std::uint64_t value) const { return value == 0; }
};

static_assert(OptionKind<UnsignedKind>);

}  // namespace quiz
