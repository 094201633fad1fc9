#include "quiz/kinds/duration_kind.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "quiz/internal/scaled_decimal.hpp"

namespace quiz {
namespace {

using internal::DecimalDigits;

struct Unit {
  std::string_view symbol;
  std::uint64_t nanoseconds;
};

constexpr std::uint64_t kMicrosecond = 1'000;
constexpr std::uint64_t kMillisecond = 1'000'000;
constexpr std::uint64_t kSecond = 1'000'000'000;
constexpr std::uint64_t kMinute = 60 * kSecond;
constexpr std::uint64_t kHour = 60 * kMinute;

// µs is spelled with the micro sign (U+00B5) or the Greek small mu (U+03BC), in UTF-8.
constexpr std::array<Unit, 8> kUnits{{{"ns", 1},
                                      {"us", kMicrosecond},
                                      {"\xc2\xb5s", kMicrosecond},
                                      {"\xce\xbcs", kMicrosecond},
                                      {"ms", kMillisecond},
                                      {"s", kSecond},
                                      {"m", kMinute},
                                      {"h", kHour}}};

// The reason for a unit that is not one of these: it names every unit, microseconds by their
// ASCII spelling only.
constexpr std::string_view kUnknownUnit = "unknown unit; use ns, us, ms, s, m, h";

constexpr bool namesEveryAsciiUnit() {
  for (const Unit& unit : kUnits) {
    if (static_cast<unsigned char>(unit.symbol[0]) < 0x80 &&
        !internal::listsEntry(kUnknownUnit, unit.symbol))
      return false;
  }
  return true;
}

static_assert(namesEveryAsciiUnit());

struct Term {
  DecimalDigits number;
  std::uint64_t unit;
};

// A unit runs from the end of its number to the next digit or point.
std::string_view takeUnitSymbol(std::string_view& text) {
  std::size_t length = 0;
  while (length < text.size() && text[length] != '.' && (text[length] < '0' || text[length] > '9'))
    ++length;
  const std::string_view symbol = text.substr(0, length);
  text.remove_prefix(length);
  return symbol;
}

// Splits the text after the sign into terms; the reason when it does not follow the grammar.
std::string_view readTerms(std::string_view text, std::vector<Term>& terms) {
  if (text.empty())
    return "parse error";
  while (!text.empty()) {
    const std::optional<DecimalDigits> number = internal::takeDecimal(text);
    if (!number)
      return "parse error";
    const std::string_view symbol = takeUnitSymbol(text);
    if (symbol.empty())
      return "missing unit";
    const Unit* unit = nullptr;
    for (const Unit& known : kUnits) {
      if (known.symbol == symbol)
        unit = &known;
    }
    if (unit == nullptr)
      return kUnknownUnit;
    terms.push_back({*number, unit->nanoseconds});
  }
  return {};
}

// "<whole>[.<fraction>]" for `value` counted in units of 10^-digits, trailing zeros dropped.
void appendFixed(std::string& out, std::uint64_t value, int digits) {
  std::uint64_t scale = 1;
  for (int i = 0; i < digits; ++i)
    scale *= 10;
  out += std::to_string(value / scale);
  std::uint64_t fraction = value % scale;
  if (fraction == 0)
    return;
  std::string fractionText(static_cast<std::size_t>(digits), '0');
  for (auto at = fractionText.rbegin(); at != fractionText.rend(); ++at, fraction /= 10)
    *at = static_cast<char>('0' + fraction % 10);
  fractionText.erase(fractionText.find_last_not_of('0') + 1);
  out.append(".").append(fractionText);
}

}  // namespace

Parsed<std::chrono::nanoseconds> DurationKind::parse(std::string_view text) const {
  using Result = Parsed<std::chrono::nanoseconds>;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative || (!text.empty() && text[0] == '+'))
    text.remove_prefix(1);
  if (text == "0")
    return {std::chrono::nanoseconds(0), {}};

  std::vector<Term> terms;
  if (const std::string_view failure = readTerms(text, terms); !failure.empty())
    return Result::failed(failure);

  // The magnitude may reach 2^63 only when it is negated.
  const std::uint64_t limit = (std::uint64_t{1} << 63) - (negative ? 0 : 1);
  std::uint64_t total = 0;
  for (const Term& term : terms) {
    const internal::Scaled scaled = internal::scaleDecimal(term.number, term.unit);
    if (scaled.failure == internal::ScaleFailure::notWhole)
      return Result::failed("not a whole number of nanoseconds");
    if (scaled.failure == internal::ScaleFailure::outOfRange || scaled.value > limit - total)
      return Result::failed("value out of range");
    total += scaled.value;
  }
  // Two's complement negation in unsigned arithmetic, so that 2^63 maps to the minimum.
  const std::uint64_t bits = negative ? ~total + 1 : total;
  return {std::chrono::nanoseconds(static_cast<std::int64_t>(bits)), {}};
}

std::string DurationKind::format(std::chrono::nanoseconds value) const {
  if (value.count() == 0)
    return "0s";
  const bool negative = value.count() < 0;
  const std::uint64_t bits = static_cast<std::uint64_t>(value.count());
  const std::uint64_t magnitude = negative ? ~bits + 1 : bits;

  std::string text = negative ? "-" : "";
  if (magnitude < kMicrosecond) {
    appendFixed(text, magnitude, 0);
    return text + "ns";
  }
  if (magnitude < kMillisecond) {
    appendFixed(text, magnitude, 3);
    return text + "us";
  }
  if (magnitude < kSecond) {
    appendFixed(text, magnitude, 6);
    return text + "ms";
  }
  if (magnitude >= kHour)
    text.append(std::to_string(magnitude / kHour)).append("h");
  if (magnitude >= kMinute)
    text.append(std::to_string(magnitude % kHour / kMinute)).append("m");
  appendFixed(text, magnitude % kMinute, 9);
  return text + "s";
}

}  // namespace quiz
