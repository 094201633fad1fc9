// Conversions of option values between text and integers or truth values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quiz {

// Why a conversion failed; its text is the reason shown to the user.
enum class ConversionFailure { parseError, valueOutOfRange };

std::string_view reasonText(ConversionFailure failure);

template <typename T>
struct Converted {
  T value{};
  std::optional<ConversionFailure> failure;

  bool ok() const { return !failure; }
};

// Reads a signed 64-bit integer: an optional sign; a base prefix 0b, 0o, 0x (either case) or a
// leading 0 for octal, else decimal; digits with single underscores between them. Reading from
// the left, a byte that is no digit of the base is a parse error and a digit that takes the
// magnitude past 2^64 - 1 is out of range, whichever comes first; then a misplaced underscore
// is a parse error; only then is the magnitude checked against the signed range, so
// "9223372036854775808x" is a parse error and "99999999999999999999x" out of range.
Converted<std::int64_t> parseInteger(std::string_view text);

// Accepts exactly 1 t T TRUE true True and 0 f F FALSE false False.
Converted<bool> parseBoolean(std::string_view text);

// Decimal: a leading "-" when negative, no "+", no leading zeros, no grouping.
std::string formatInteger(std::int64_t value);

}  // namespace quiz
