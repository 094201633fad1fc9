// A length of time into a std::chrono::duration of any period and count type: seconds,
// milliseconds, duration<int, ratio<60>>, duration<double>...
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "quiz/convert.hpp"
#include "quiz/kinds.hpp"
#include "quiz/kinds/default_kind.hpp"
#include "quiz/kinds/duration_kind.hpp"
#include "quiz/kinds/float_kind.hpp"

namespace quiz {

template <typename T>
inline constexpr bool isChronoDuration = false;
template <typename Rep, typename Period>
inline constexpr bool isChronoDuration<std::chrono::duration<Rep, Period>> = true;

// The durations a ChronoDurationKind fills: a count of an integer type (IntegerValue) or a
// floating-point one, of any period.
template <typename D>
concept ChronoDurationValue = isChronoDuration<D> &&
    (IntegerValue<typename D::rep> || FloatingValue<typename D::rep>);

// Reads the text as DurationKind does (its grammar, its reasons, its limit of 64-bit signed
// nanoseconds), then converts it to the duration's period:
//   - an integer count takes only a whole number of periods: "1500ms" into seconds is refused
//     with "not a multiple of 1s" (the period is written 1ns, 1us, 1ms, 1s, 1m, 1h, or as
//     seconds: 86400s, 1/60s); a count beyond the count type's limits is "value out of range";
//   - a floating-point count takes any duration: "1500ms" into duration<double> is 1.5.
// The word is "duration"; the text form is DurationKind's for a whole number of nanoseconds
// within its limit, else the count and the period: 3000000h (beyond the limit), 1*1/60s, 0.1s
// (a double's 0.1 is not a whole number of nanoseconds).
template <ChronoDurationValue D>
class ChronoDurationKind : public KindDefaults {
 public:
  using Value = D;
  static constexpr std::string_view name = "duration";

  Parsed<D> parse(std::string_view text) const {
    const Parsed<std::chrono::nanoseconds> read = DurationKind().parse(text);
    if (!read.ok())
      return Parsed<D>::failed(read.failure);
    return fromNanoseconds(read.value.count());
  }

  std::string format(D value) const {
    if (const std::optional<std::int64_t> nanoseconds = toNanoseconds(value.count()))
      return DurationKind().format(std::chrono::nanoseconds(*nanoseconds));
    std::string count;
    if constexpr (std::is_floating_point_v<Rep>)
      count = FloatingKind<Rep>().format(value.count());
    else
      count = std::to_string(value.count());
    return unitName().empty() ? count.append("*").append(unitText()) : count.append(unitName());
  }

  bool isZero(D value) const { return value.count() == 0; }

 private:
  using Rep = typename D::rep;
  // count = nanoseconds * PerNanosecond::num / PerNanosecond::den, a reduced fraction.
  using PerNanosecond = std::ratio_divide<std::nano, typename D::period>;
  static constexpr std::int64_t kMost = INT64_MAX;
  static constexpr std::int64_t kLeast = INT64_MIN;

  // The period's unit in the duration grammar, if it is one: "s" for seconds.
  static std::string_view unitName() {
    using Period = typename D::period;
    if constexpr (std::ratio_equal_v<Period, std::nano>)
      return "ns";
    else if constexpr (std::ratio_equal_v<Period, std::micro>)
      return "us";
    else if constexpr (std::ratio_equal_v<Period, std::milli>)
      return "ms";
    else if constexpr (std::ratio_equal_v<Period, std::ratio<1>>)
      return "s";
    else if constexpr (std::ratio_equal_v<Period, std::ratio<60>>)
      return "m";
    else if constexpr (std::ratio_equal_v<Period, std::ratio<3600>>)
      return "h";
    else
      return {};
  }

  // The period as the reason names it: 1s, 86400s, 1/60s.
  static std::string unitText() {
    using Period = typename D::period;
    if (!unitName().empty())
      return std::string("1").append(unitName());
    if constexpr (Period::den == 1)
      return std::to_string(Period::num).append("s");
    else
      return std::to_string(Period::num)
          .append("/")
          .append(std::to_string(Period::den))
          .append("s");
  }

  Parsed<D> fromNanoseconds(std::int64_t nanoseconds) const {
    if constexpr (std::is_floating_point_v<Rep>) {
      return {std::chrono::duration_cast<D>(std::chrono::nanoseconds(nanoseconds)), {}};
    } else {
      if (nanoseconds % PerNanosecond::den != 0)
        return Parsed<D>::failed(refusal_);
      const std::int64_t periods = nanoseconds / PerNanosecond::den;
      if (periods > kMost / PerNanosecond::num || periods < kLeast / PerNanosecond::num ||
          !std::in_range<Rep>(periods * PerNanosecond::num))
        return Parsed<D>::failed(reasonText(ConversionFailure::valueOutOfRange));
      return {D(static_cast<Rep>(periods * PerNanosecond::num)), {}};
    }
  }

  // The count in whole nanoseconds, when nanoseconds hold it.
  static std::optional<std::int64_t> toNanoseconds(Rep count) {
    if constexpr (std::is_floating_point_v<Rep>) {
      const long double nanoseconds =
          static_cast<long double>(count) * PerNanosecond::den / PerNanosecond::num;
      // Well inside the range of 64-bit nanoseconds, so that the conversion below is defined.
      constexpr long double kBound = 9.2e18L;
      if (!(nanoseconds > -kBound && nanoseconds < kBound) ||
          nanoseconds != std::trunc(nanoseconds))
        return std::nullopt;
      return static_cast<std::int64_t>(nanoseconds);
    } else {
      if (!std::in_range<std::int64_t>(count))
        return std::nullopt;
      const auto periods = static_cast<std::int64_t>(count);
      if (periods % PerNanosecond::num != 0)
        return std::nullopt;
      const std::int64_t whole = periods / PerNanosecond::num;
      if (whole > kMost / PerNanosecond::den || whole < kLeast / PerNanosecond::den)
        return std::nullopt;
      return whole * PerNanosecond::den;
    }
  }

  std::string refusal_ = std::string("not a multiple of ").append(unitText());
};

template <typename Rep, typename Period>
requires ChronoDurationValue<std::chrono::duration<Rep, Period>>
struct DefaultKindOf<std::chrono::duration<Rep, Period>> {
  using type = ChronoDurationKind<std::chrono::duration<Rep, Period>>;
};
template <>
struct DefaultKindOf<std::chrono::nanoseconds> {
  using type = DurationKind;
};

}  // namespace quiz
