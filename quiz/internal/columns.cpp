/*
 * Measures text by decoding it one character at a time and looking each non-ASCII one up in a
 * table of code point ranges, where a character outside them takes one column.
 */
#include "quiz/internal/columns.hpp"

#include <algorithm>

#include "quiz/internal/column_widths.hpp"
#include "quiz/internal/utf8.hpp"

namespace quiz::internal {

// columnsOf(text) counts ASCII bytes as a column each without looking them up.
static_assert(kColumnRanges.front().first >= 0x80);

std::size_t columnsOf(char32_t codePoint) {
  // Finds the first range starting beyond codePoint, so only the one before it can contain it;
  // this needs ranges sorted by `first`.
  const auto after = std::upper_bound(
      kColumnRanges.begin(), kColumnRanges.end(), codePoint,
      [](char32_t value, const ColumnRange& range) { return value < range.first; });
  if (after == kColumnRanges.begin() || codePoint > std::prev(after)->last)
    return 1;
  return std::prev(after)->columns;
}

std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  while (!text.empty()) {
    if (static_cast<unsigned char>(text.front()) < 0x80) {
      ++columns;
      text.remove_prefix(1);
      continue;
    }
    const Decoded next = decodeUtf8(text);
    columns += next.valid ? columnsOf(next.codePoint) : 1;
    text.remove_prefix(next.length);
  }
  return columns;
}

}  // namespace quiz::internal
