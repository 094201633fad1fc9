// Reading a plain decimal number ("12", "1.5", ".25", "3.") and scaling it by a whole unit
// exactly, for the kinds whose values carry a unit: durations and byte sizes. Not installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quiz::internal {

// A decimal number as written: the digits before and after the point. Either part may be
// empty, never both.
struct DecimalDigits {
  std::string_view whole;
  std::string_view fraction;
};

// Takes "digits", "digits.", "digits.digits" or ".digits" from the front of `text`; nothing
// (and `text` unchanged) when no digit begins it.
std::optional<DecimalDigits> takeDecimal(std::string_view& text);

// What scaling found wrong with a number.
enum class ScaleFailure { none, notWhole, outOfRange };

struct Scaled {
  std::uint64_t value = 0;
  ScaleFailure failure = ScaleFailure::none;
};

// number × unit, exactly, for a unit of at most (2^64 - 1) / 10. A fraction that leaves a part of 1
// over is notWhole, whatever the size; otherwise a product above 2^64 - 1 is outOfRange.
Scaled scaleDecimal(const DecimalDigits& number, std::uint64_t unit);

// Whether `list` ("use ns, us, ms") holds `item` as a whole entry: after a space, before a comma
// or the end. For checking, when the library is built, that a reason names every unit.
constexpr bool listsEntry(std::string_view list, std::string_view item) {
  for (std::size_t start = 1; start + item.size() <= list.size(); ++start) {
    const std::size_t end = start + item.size();
    if (list[start - 1] == ' ' && list.substr(start, item.size()) == item &&
        (end == list.size() || list[end] == ','))
      return true;
  }
  return false;
}

}  // namespace quiz::internal
