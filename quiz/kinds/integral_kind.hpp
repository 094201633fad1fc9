// A whole number of any integer type: int, unsigned short, std::int8_t, std::uint32_t...
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "quiz/convert.hpp"
#include "quiz/kinds.hpp"
#include "quiz/kinds/unsigned_kind.hpp"

namespace quiz {

// The integer types a number option may have: the signed and unsigned integer types up to 64
// bits, std::int8_t and std::uint8_t included. bool and the character types (char, wchar_t,
// char8_t, char16_t, char32_t) hold truth values and characters, not numbers.
template <typename T>
concept IntegerValue = std::integral<T> && sizeof(T) <= 8 &&
                       !(std::same_as<T, bool> || std::same_as<T, char> ||
                         std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
                         std::same_as<T, char16_t> || std::same_as<T, char32_t>);

// Reads a signed type as IntegerKind does and an unsigned one as UnsignedKind does (bases,
// separators, which reason comes first), then refuses a number beyond the type's own limits with
// "value out of range": "128" into std::int8_t, "-1" into unsigned is a parse error as for
// UnsignedKind. The listing word is "int" or "uint"; the text form is decimal.
//
//   short level; options.bind(level, "level", 3, Usage("..."), IntegralKind<short>());
template <IntegerValue T>
struct IntegralKind : KindDefaults {
  using Value = T;
  static constexpr std::string_view name = std::is_signed_v<T> ? "int" : "uint";

  Parsed<T> parse(std::string_view text) const {
    if constexpr (std::is_signed_v<T>) {
      const Converted<std::int64_t> number = parseInteger(text);
      if (!number.ok())
        return Parsed<T>::failed(reasonText(*number.failure));
      return narrowed(number.value);
    } else {
      const Parsed<std::uint64_t> number = UnsignedKind().parse(text);
      if (!number.ok())
        return Parsed<T>::failed(number.failure);
      return narrowed(number.value);
    }
  }
  std::string format(T value) const {
    if constexpr (std::is_signed_v<T>)
      return formatInteger(value);
    else
      return UnsignedKind().format(value);
  }
  bool isZero(T value) const { return value == 0; }

 private:
  template <typename Wide>
  static Parsed<T> narrowed(Wide number) {
    if (!std::in_range<T>(number))
      return Parsed<T>::failed(reasonText(ConversionFailure::valueOutOfRange));
    return {static_cast<T>(number), {}};
  }
};

}  // namespace quiz
