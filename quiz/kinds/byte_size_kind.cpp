/*
 * Reads a byte count from text and writes one back, driven by two constant unit tables. Reading
 * goes in stages: takeDecimal takes the number off the front of the text, unitBytes looks up
 * whatever is left, and scaleDecimal multiplies the two; each stage has its own reason for
 * refusing. Writing searches only the binary table, so a size read as 1MB comes back as
 * "1000000B".
 */
#include "quiz/kinds/byte_size_kind.hpp"

#include <array>
#include <optional>

#include "quiz/internal/scaled_decimal.hpp"

namespace quiz {
namespace {

struct Unit {
  std::string_view symbol;
  std::uint64_t bytes;
};

// Being constexpr, this fills the tables at compile time. The largest results used, 1024^6 (2^60)
// and 1000^6 (10^18), fit in 64 bits; 1024^7 would wrap to 0 without any error.
constexpr std::uint64_t power(std::uint64_t base, int exponent) {
  std::uint64_t result = 1;
  for (int i = 0; i < exponent; ++i)
    result *= base;
  return result;
}

// The binary units from the largest down, so that format finds the largest that divides first.
constexpr std::array<Unit, 6> kBinaryUnits{{{"EiB", power(1024, 6)},
                                            {"PiB", power(1024, 5)},
                                            {"TiB", power(1024, 4)},
                                            {"GiB", power(1024, 3)},
                                            {"MiB", power(1024, 2)},
                                            {"KiB", 1024}}};

constexpr std::array<Unit, 7> kDecimalUnits{{{"B", 1},
                                             {"kB", 1000},
                                             {"MB", power(1000, 2)},
                                             {"GB", power(1000, 3)},
                                             {"TB", power(1000, 4)},
                                             {"PB", power(1000, 5)},
                                             {"EB", power(1000, 6)}}};

// The reason for a unit that is not one of these: it names every unit, the decimal ones first.
constexpr std::string_view kUnknownUnit =
    "unknown unit; use B, kB, MB, GB, TB, PB, EB, KiB, MiB, GiB, TiB, PiB, EiB";

template <std::size_t N>
constexpr bool namesEveryUnit(const std::array<Unit, N>& units) {
  for (const Unit& unit : units) {
    if (!internal::listsEntry(kUnknownUnit, unit.symbol))
      return false;
  }
  return true;
}

// Stops the build when a table gains a unit that the refusal text does not list.
static_assert(namesEveryUnit(kBinaryUnits) && namesEveryUnit(kDecimalUnits));

// The pointer refers into the table passed in, so it is valid only as long as that table; nullptr
// means no match.
template <std::size_t N>
const Unit* findUnit(const std::array<Unit, N>& units, std::string_view symbol) {
  for (const Unit& unit : units) {
    if (unit.symbol == symbol)
      return &unit;
  }
  return nullptr;
}

// The size of `symbol` in bytes, no symbol meaning bytes; nothing for a symbol that is not a
// unit.
std::optional<std::uint64_t> unitBytes(std::string_view symbol) {
  if (symbol.empty())
    return 1;
  const Unit* unit = findUnit(kBinaryUnits, symbol);
  if (unit == nullptr)
    unit = findUnit(kDecimalUnits, symbol);
  if (unit == nullptr)
    return std::nullopt;
  return unit->bytes;
}

}  // namespace

Parsed<std::uint64_t> ByteSizeKind::parse(std::string_view text) const {
  using Result = Parsed<std::uint64_t>;
  // This must come before the unit lookup, which expects `text` to hold only what follows the
  // number.
  const std::optional<internal::DecimalDigits> number = internal::takeDecimal(text);
  if (!number)
    return Result::failed("parse error");
  const std::optional<std::uint64_t> unit = unitBytes(text);
  if (!unit)
    return Result::failed(kUnknownUnit);
  // For "1.5KiB" this is 1.5 * 1024 = 1536; "1.5B" would leave half a byte and is refused as not
  // whole.
  const internal::Scaled scaled = internal::scaleDecimal(*number, *unit);
  switch (scaled.failure) {
    case internal::ScaleFailure::none:
      return {scaled.value, {}};
    case internal::ScaleFailure::notWhole:
      return Result::failed("not a whole number of bytes");
    case internal::ScaleFailure::outOfRange:
      break;
  }
  return Result::failed("value out of range");
}

std::string ByteSizeKind::format(std::uint64_t value) const {
  for (const Unit& unit : kBinaryUnits) {
    // Zero is divisible by every unit and would otherwise print as "0EiB". 1536 leaves 512 when
    // divided by 1024 and divides by no larger unit either, so it falls through to "1536B".
    if (value != 0 && value % unit.bytes == 0)
      return std::to_string(value / unit.bytes).append(unit.symbol);
  }
  return std::to_string(value).append("B");
}

}  // namespace quiz
