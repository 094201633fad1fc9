// Which flags gen_absl_flags defines for absl_scale.cpp: Abseil's flags are defined statically,
// so the benchmark has one set of them, the first kFlagCount names of one family. Its names must
// be C identifiers.
#pragma once

#include <cstddef>

#include "bench/scale_cases.hpp"

namespace absl_scale {

inline constexpr std::size_t kFlagCount = 10'000;
inline constexpr scale::Case kCase = scale::kSharedShuffled;

}  // namespace absl_scale
