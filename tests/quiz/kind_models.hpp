// Models of the grammars of the numeric kinds, written from their documented rules and sharing
// no code with them: the kinds' tests and the fuzz_kinds target compare each kind with its model.
//   float:     a state machine for the grammar, then strtod for the value; std::to_chars for
//              the text form;
//   unsigned:  a left-to-right reading in 128-bit arithmetic;
//   duration and byte size: exact arithmetic on the digit strings, in 128 bits, with the rules
//              for whole results taken from divisibility.
// Header only, so that the fuzz target can include it without linking the tests.
#pragma once

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kindmodels {

__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

// What a kind should make of a text: a reason, or (when the reason is empty) a value.
template <typename T>
struct Expected {
  std::string_view failure;
  T value{};
};

inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// ---- float ----------------------------------------------------------------------------------

// The grammar of a number as a state machine over its bytes:
//   [sign] (digits ["." [digits]] | "." digits) [("e"|"E") [sign] digits]
// where digits = digit {["_"] digit}.
inline bool floatNumberGrammar(std::string_view text) {
  enum State {
    start,
    sign,
    whole,
    wholeUnderscore,
    point,
    leadingPoint,
    fraction,
    fractionUnderscore,
    e,
    exponentSign,
    exponent,
    exponentUnderscore,
    reject
  };
  State state = start;
  for (const char c : text) {
    const bool digit = isDigit(c);
    switch (state) {
      case start:
        state = digit ? whole : c == '+' || c == '-' ? sign : c == '.' ? leadingPoint : reject;
        break;
      case sign:
        state = digit ? whole : c == '.' ? leadingPoint : reject;
        break;
      case whole:
        state = digit                  ? whole
                : c == '_'             ? wholeUnderscore
                : c == '.'             ? point
                : c == 'e' || c == 'E' ? e
                                       : reject;
        break;
      case wholeUnderscore:
        state = digit ? whole : reject;
        break;
      case point:
        state = digit ? fraction : c == 'e' || c == 'E' ? e : reject;
        break;
      case leadingPoint:
        state = digit ? fraction : reject;
        break;
      case fraction:
        state = digit                  ? fraction
                : c == '_'             ? fractionUnderscore
                : c == 'e' || c == 'E' ? e
                                       : reject;
        break;
      case fractionUnderscore:
        state = digit ? fraction : reject;
        break;
      case e:
        state = digit ? exponent : c == '+' || c == '-' ? exponentSign : reject;
        break;
      case exponentSign:
        state = digit ? exponent : reject;
        break;
      case exponent:
        state = digit ? exponent : c == '_' ? exponentUnderscore : reject;
        break;
      case exponentUnderscore:
        state = digit ? exponent : reject;
        break;
      case reject:
        return false;
    }
  }
  return state == whole || state == point || state == fraction || state == exponent;
}

inline bool isSpecialFloatWord(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-'))
    text.remove_prefix(1);
  std::string lower;
  for (const char c : text)
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == "inf" || lower == "infinity" || lower == "nan";
}

// strtod reads the grammar's texts once the underscores are out (in the C locale, which the
// tests and the fuzz target never change); ERANGE with an infinity is an overflow, ERANGE with
// a small result is rounding that the grammar accepts.
inline Expected<double> expectedFloat(std::string_view text) {
  if (!isSpecialFloatWord(text) && !floatNumberGrammar(text))
    return {"parse error"};
  std::string plain;
  for (const char c : text) {
    if (c != '_')
      plain += c;
  }
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(plain.c_str(), &end);
  if (end != plain.c_str() + plain.size())
    return {"model fault: strtod did not read the whole text"};
  if (errno == ERANGE && std::isinf(value))
    return {"value out of range"};
  return {{}, value};
}

// The shortest text that reads back, as std::to_chars writes it, with the exponent's padding
// to two digits taken out: "1e-09" is "1e-9", "1e+300" stays.
inline std::string expectedFloatText(double value) {
  std::array<char, 64> buffer;
  const std::string written(buffer.data(),
                            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
  const std::size_t e = written.find('e');
  if (e == std::string::npos || written[e + 2] != '0')
    return written;
  return written.substr(0, e + 2) + written.substr(e + 3);
}

// ---- unsigned -------------------------------------------------------------------------------

inline unsigned digitOf(char c) {
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  const char small = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  const std::size_t at = kDigits.find(small);
  return at == std::string_view::npos ? 99 : static_cast<unsigned>(at);
}

inline Expected<std::uint64_t> expectedUnsigned(std::string_view text) {
  if (!text.empty() && text[0] == '+')
    text.remove_prefix(1);
  if (text.empty())
    return {"parse error"};
  unsigned base = 10;
  std::size_t prefix = 0;
  if (text[0] == '0') {
    const unsigned marker = text.size() >= 3 ? digitOf(text[1]) : 0;
    base = marker == digitOf('b')   ? 2
           : marker == digitOf('o') ? 8
           : marker == digitOf('x') ? 16
                                    : 8;
    prefix = base == 8 && marker != digitOf('o') ? 1 : 2;
  }
  Wide sum = 0;
  for (const char c : text.substr(prefix)) {
    if (c == '_')
      continue;
    if (digitOf(c) >= base)
      return {"parse error"};
    sum = sum * base + digitOf(c);
    if (sum > std::numeric_limits<std::uint64_t>::max())
      return {"value out of range"};
  }
  // Each underscore has a digit (or a two-byte prefix) on its left and a digit on its right.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_')
      continue;
    const bool left = (prefix == 2 && i == 2) || (i > 0 && digitOf(text[i - 1]) < base);
    const bool right = i + 1 < text.size() && digitOf(text[i + 1]) < base;
    if (!left || !right)
      return {"parse error"};
  }
  return {{}, static_cast<std::uint64_t>(sum)};
}

// ---- numbers with units ---------------------------------------------------------------------

// A decimal number written as digits [ "." digits ], at least one digit in all.
struct Decimal {
  std::string whole;
  std::string fraction;  // trailing zeros taken off: they change nothing
};

// Takes the longest "digits[.[digits]]" or ".digits" from the front of `text`.
inline std::optional<Decimal> takeNumber(std::string_view& text) {
  std::size_t at = 0;
  while (at < text.size() && isDigit(text[at]))
    ++at;
  Decimal number{std::string(text.substr(0, at)), {}};
  if (at < text.size() && text[at] == '.') {
    const std::size_t fractionStart = ++at;
    while (at < text.size() && isDigit(text[at]))
      ++at;
    number.fraction = std::string(text.substr(fractionStart, at - fractionStart));
  }
  if (number.whole.empty() && number.fraction.empty())
    return std::nullopt;
  text.remove_prefix(at);
  while (!number.fraction.empty() && number.fraction.back() == '0')
    number.fraction.pop_back();
  return number;
}

// The digits' value, held at 2^67 once past it: above every limit and every fraction the models
// read exactly (at most 20 digits), and small enough that times any unit (at most 2^60) it fits.
inline Wide wholeValue(const std::string& digits) {
  const Wide cap = Wide{1} << 67;
  Wide value = 0;
  for (const char c : digits)
    value = value >= cap ? cap : value * 10 + static_cast<unsigned>(c - '0');
  return value;
}

inline Wide powerOf(unsigned base, std::size_t exponent) {
  Wide result = 1;
  for (std::size_t i = 0; i < exponent; ++i)
    result *= base;
  return result;
}

// ---- duration -------------------------------------------------------------------------------

inline std::optional<std::uint64_t> durationUnit(std::string_view symbol) {
  constexpr std::uint64_t kSecond = 1'000'000'000;
  if (symbol == "ns")
    return 1;
  if (symbol == "us" || symbol == "\u00b5s" || symbol == "\u03bcs")
    return 1'000;
  if (symbol == "ms")
    return 1'000'000;
  if (symbol == "s")
    return kSecond;
  if (symbol == "m")
    return 60 * kSecond;
  if (symbol == "h")
    return 3600 * kSecond;
  return std::nullopt;
}

// A term's fraction × its unit, when it is whole. Every unit is c × 10^a with c dividing 36
// and a at most 11; a fraction of k digits whose last is not 0 gives a whole product only if
// 10^k divides (its digits) × c × 10^a, and as its digits are not a multiple of 10, only if
// k <= a + 2. So a fraction longer than 20 digits is never whole, and a shorter one's product
// fits 128 bits.
inline std::optional<Wide> wholeDurationFraction(const std::string& fraction, std::uint64_t unit) {
  if (fraction.size() > 20)
    return std::nullopt;
  const Wide product = wholeValue(fraction) * unit;
  const Wide scale = powerOf(10, fraction.size());
  if (product % scale != 0)
    return std::nullopt;
  return product / scale;
}

inline Expected<std::int64_t> expectedDuration(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+'))
    text.remove_prefix(1);
  if (text == "0")
    return {{}, 0};
  if (text.empty())
    return {"parse error"};
  struct Term {
    Decimal number;
    std::uint64_t unit;
  };
  std::string_view rest = text;
  std::vector<Term> terms;
  while (!rest.empty()) {
    const std::optional<Decimal> number = takeNumber(rest);
    if (!number)
      return {"parse error"};
    const std::size_t symbolEnd = rest.find_first_of("0123456789.");
    const std::string_view symbol = rest.substr(0, symbolEnd);
    rest.remove_prefix(symbol.size());
    if (symbol.empty())
      return {"missing unit"};
    const std::optional<std::uint64_t> unit = durationUnit(symbol);
    if (!unit)
      return {"unknown unit; use ns, us, ms, s, m, h"};
    terms.push_back({*number, *unit});
  }
  const Wide limit = (Wide{1} << 63) - (negative ? 0 : 1);
  Wide total = 0;
  for (const Term& term : terms) {
    const std::optional<Wide> fraction = wholeDurationFraction(term.number.fraction, term.unit);
    if (!fraction)
      return {"not a whole number of nanoseconds"};
    total += wholeValue(term.number.whole) * term.unit + *fraction;
    if (total > limit)
      return {"value out of range"};
  }
  const SignedWide magnitude = static_cast<SignedWide>(total);
  return {{}, static_cast<std::int64_t>(negative ? -magnitude : magnitude)};
}

// ---- byte size ------------------------------------------------------------------------------

// Divides the decimal digits by 5 in place; whether nothing was left over.
inline bool divideByFive(std::string& digits) {
  unsigned remainder = 0;
  for (char& c : digits) {
    const unsigned current = remainder * 10 + static_cast<unsigned>(c - '0');
    c = static_cast<char>('0' + current / 5);
    remainder = current % 5;
  }
  return remainder == 0;
}

inline Expected<std::uint64_t> expectedByteSize(std::string_view text) {
  const std::optional<Decimal> number = takeNumber(text);
  if (!number)
    return {"parse error"};
  // The unit: 1000^power or 1024^power.
  constexpr std::array<std::string_view, 7> kDecimal{"B", "kB", "MB", "GB", "TB", "PB", "EB"};
  constexpr std::array<std::string_view, 7> kBinary{"", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  std::optional<std::size_t> decimalPower;
  std::optional<std::size_t> binaryPower;
  for (std::size_t power = 0; power < 7; ++power) {
    if (text == kDecimal[power])
      decimalPower = power;
    if (text == kBinary[power])
      binaryPower = power;
  }
  if (!decimalPower && !binaryPower)
    return {"unknown unit; use B, kB, MB, GB, TB, PB, EB, KiB, MiB, GiB, TiB, PiB, EiB"};
  const std::string& fraction = number->fraction;
  const std::size_t k = fraction.size();
  Wide unit = 0;
  Wide fractionBytes = 0;
  if (decimalPower) {
    // d / 10^k × 10^(3p) is whole exactly when k <= 3p, as the last digit of d is not 0.
    unit = powerOf(10, 3 * *decimalPower);
    if (k > 3 * *decimalPower)
      return {"not a whole number of bytes"};
    fractionBytes = wholeValue(fraction) * powerOf(10, 3 * *decimalPower - k);
  } else {
    // d / 10^k × 2^(10p) = (d / 5^k) × 2^(10p - k): whole exactly when 5^k divides d and
    // k <= 10p, since a d that 5 divides and that ends in another digit than 0 is odd.
    unit = powerOf(2, 10 * *binaryPower);
    if (k > 10 * *binaryPower)
      return {"not a whole number of bytes"};
    std::string quotient = fraction;
    for (std::size_t i = 0; i < k; ++i) {
      if (!divideByFive(quotient))
        return {"not a whole number of bytes"};
    }
    fractionBytes = wholeValue(quotient) * powerOf(2, 10 * *binaryPower - k);
  }
  const Wide total = wholeValue(number->whole) * unit + fractionBytes;
  if (total > std::numeric_limits<std::uint64_t>::max())
    return {"value out of range"};
  return {{}, static_cast<std::uint64_t>(total)};
}

}  // namespace kindmodels
