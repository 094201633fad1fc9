// Fuzzes integer conversion against two references that share no code with it: std::from_chars
// on the digits (with underscores taken out), and a left-to-right reading in 128-bit arithmetic
// that shows which comes first, a bad byte or an overflow.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz_check.hpp"
#include "quiz/convert.hpp"

namespace {

using quiz::ConversionFailure;

__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

// The number text taken apart: sign, base, and the digits after any base prefix.
struct Parts {
  bool negative = false;
  unsigned base = 10;
  std::string_view magnitudeText;  // everything after the sign, prefix included
  std::size_t prefixLength = 0;
  std::string_view digits;  // magnitudeText without its prefix; may hold underscores
};

// Empty when there is no number text at all: nothing, or a sign and nothing after it.
std::optional<Parts> takeApart(std::string_view text) {
  Parts parts;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    parts.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty())
    return std::nullopt;
  parts.magnitudeText = text;
  // 0b, 0o, 0x in either case; setting bit 5 folds an ASCII capital onto its small letter.
  const char marker = text.size() >= 3 && text[0] == '0' ? static_cast<char>(text[1] | 0x20) : 0;
  if (marker == 'b' || marker == 'o' || marker == 'x') {
    parts.base = marker == 'b' ? 2 : marker == 'o' ? 8 : 16;
    parts.prefixLength = 2;
  } else if (text[0] == '0') {
    parts.base = 8;
    parts.prefixLength = 1;
  }
  parts.digits = text.substr(parts.prefixLength);
  return parts;
}

// The first failure met reading the digits, or the magnitude. Reference one: std::from_chars
// reads the longest run of valid digits, so an out-of-range result means the overflow came
// before any bad byte.
struct Magnitude {
  std::optional<ConversionFailure> failure;
  std::uint64_t value = 0;
};

Magnitude readWithFromChars(const Parts& parts) {
  std::string digits;
  for (char c : parts.digits) {
    if (c != '_')
      digits += c;
  }
  Magnitude m;
  if (digits.empty())
    return m;  // "0" alone, or nothing but underscores (judged by the separator rule)
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, m.value, parts.base);
  if (error == std::errc::result_out_of_range) {
    m.failure = ConversionFailure::valueOutOfRange;
  } else if (error != std::errc() || stop != end) {
    m.failure = ConversionFailure::parseError;
  }
  if (m.failure)
    m.value = 0;  // from_chars leaves the digits it did read; a failure has no magnitude
  return m;
}

// Reference two: accumulate in 128 bits, which cannot overflow before 64 bits do, and stop at
// whatever goes wrong first.
Magnitude readWide(const Parts& parts) {
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  Wide sum = 0;
  for (char c : parts.digits) {
    if (c == '_')
      continue;
    const char small = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const std::size_t digit = kDigits.find(small);
    if (digit == std::string_view::npos || digit >= parts.base)
      return {ConversionFailure::parseError, 0};
    sum = sum * parts.base + digit;
    if (sum > std::numeric_limits<std::uint64_t>::max())
      return {ConversionFailure::valueOutOfRange, 0};
  }
  return {std::nullopt, static_cast<std::uint64_t>(sum)};
}

bool isDigitOf(char c, unsigned base) {
  const char small = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (small >= '0' && small <= '9')
    return static_cast<unsigned>(small - '0') < base;
  return base == 16 && small >= 'a' && small <= 'f';
}

// Every underscore sits right after a digit or right after a two-byte base prefix, and right
// before a digit.
bool underscoresWellPlaced(const Parts& parts) {
  const std::string_view text = parts.magnitudeText;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_')
      continue;
    const bool afterPrefix = parts.prefixLength == 2 && i == 2;
    const bool afterDigit = i > 0 && isDigitOf(text[i - 1], parts.base);
    const bool beforeDigit = i + 1 < text.size() && isDigitOf(text[i + 1], parts.base);
    if (!(afterPrefix || afterDigit) || !beforeDigit)
      return false;
  }
  return true;
}

quiz::Converted<std::int64_t> expectedConversion(std::string_view text) {
  const std::optional<Parts> parts = takeApart(text);
  if (!parts)
    return {0, ConversionFailure::parseError};

  const Magnitude narrow = readWithFromChars(*parts);
  const Magnitude wide = readWide(*parts);
  // The two references must agree before either can judge the converter.
  FUZZ_CHECK(narrow.failure == wide.failure);
  FUZZ_CHECK(narrow.value == wide.value);
  if (narrow.failure)
    return {0, narrow.failure};
  if (!underscoresWellPlaced(*parts))
    return {0, ConversionFailure::parseError};

  const Wide limit = Wide{1} << 63;  // the most negative value's magnitude
  if (narrow.value > limit || (narrow.value == limit && !parts->negative))
    return {0, ConversionFailure::valueOutOfRange};
  const SignedWide signedValue =
      parts->negative ? -static_cast<SignedWide>(narrow.value) : narrow.value;
  return {static_cast<std::int64_t>(signedValue), std::nullopt};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const quiz::Converted<std::int64_t> actual = quiz::parseInteger(text);
  const quiz::Converted<std::int64_t> expected = expectedConversion(text);
  FUZZ_CHECK(actual.failure == expected.failure);
  if (actual.ok())
    FUZZ_CHECK(actual.value == expected.value);
  return 0;
}
