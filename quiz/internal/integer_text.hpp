// An integer's decimal text written without allocating, for the quiz program's report. Not part
// of the library's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quiz::internal {

// The most bytes formatInteger writes: 19 digits and a sign.
inline constexpr std::size_t kMaxIntegerTextSize = 20;

// formatInteger's text (quiz/convert.hpp), written into `buffer` instead of the heap.
std::string_view formatInteger(std::int64_t value, std::span<char, kMaxIntegerTextSize> buffer);

}  // namespace quiz::internal
