// A float's and a long double's conversions, through the standard library's (which a double's
// exact arithmetic does without: their tables are large). Not installed; each type's are
// instantiated in a file of their own, so that a program links only those it uses.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "quiz/internal/float_text.hpp"

namespace quiz::internal {

// The power of ten of a number's first significant digit, with its exponent added: at least 0
// exactly when the number is 1 or more. Counts are held well inside 64 bits, since no text is
// long enough to reach the bound.
std::int64_t leadingPowerOfTen(const NumberText& number);

// The number as std::from_chars reads it: no underscores.
std::string withoutSeparators(const NumberText& number);

template <typename T>
Parsed<T> readWithStandardLibrary(std::string_view text) {
  return readSignedFloating<T>(text, [](const NumberText& number) {
    const std::string digits = withoutSeparators(number);
    T magnitude = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error == std::errc::result_out_of_range) {
      // from_chars gives no value for either way out: too large is refused, too small is zero.
      if (leadingPowerOfTen(number) >= 0)
        return Parsed<T>::failed("value out of range");
      magnitude = 0;
    } else if (error != std::errc{} || end != digits.data() + digits.size()) {
      return Parsed<T>::failed("parse error");
    }
    return Parsed<T>{magnitude, {}};
  });
}

// The standard library's shortest text, its exponent unpadded as a double's is ("1e-9").
template <typename T>
std::string writeWithStandardLibrary(T value) {
  std::array<char, 64> buffer;
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  const std::string_view written(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t e = written.find('e');
  if (e == std::string_view::npos)
    return std::string(written);
  std::string text(written.substr(0, e));
  int power = 0;
  std::from_chars(written.data() + e + 2, written.data() + written.size(), power);
  appendExponent(text, written[e + 1] == '-' ? -power : power);
  return text;
}

}  // namespace quiz::internal
