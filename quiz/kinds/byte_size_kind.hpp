// An amount of bytes, such as 64MiB, 1.5KiB, 10GB or 4096.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quiz/kinds.hpp"

namespace quiz {

// A decimal number ("64", "1.5", ".5", "2.") and then, with nothing between them, an optional
// unit: B (bytes, the same as none); kB MB GB TB PB EB, powers of 1000; KiB MiB GiB TiB PiB
// EiB, powers of 1024. Letters are matched exactly. No sign. A fraction is taken only where the
// number comes to whole bytes (1.5KiB is 1536); the largest size is 2^64 - 1 bytes.
//
// The reasons: "parse error" (no number first), "unknown unit; use B, kB, MB, GB, TB, PB, EB,
// KiB, MiB, GiB, TiB, PiB, EiB"; then "not a whole number of bytes" or "value out of range".
//
// The text form is a whole number of the largest binary unit that divides the size: "64MiB",
// "1536B", "0B".
struct ByteSizeKind : KindDefaults {
  using Value = std::uint64_t;
  static constexpr std::string_view name = "size";

  Parsed<std::uint64_t> parse(std::string_view text) const;
  std::string format(std::uint64_t value) const;
  bool isZero(std::uint64_t value) const { return value == 0; }
};

static_assert(OptionKind<ByteSizeKind>);

}  // namespace quiz
