// Limits on a number: a numeric kind that also refuses values below a minimum or above a
// maximum given when the option is declared.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "quiz/kinds.hpp"

namespace quiz {

// Reads text as `Number` does, then refuses a value below `minimum` with the reason "must be at
// least <minimum>" and one above `maximum` with "must be at most <maximum>", each bound in the
// kind's text form. Either bound may be left out. A value that compares with neither bound, as
// a float's NaN, is below the minimum when there is one, else above the maximum when there is
// one. A kind that builds its value over occurrences (CallbackSwitchKind's count) goes on
// building it, and an occurrence that would take it past a bound is refused. The default is
// not checked: it is the program's choice. In all else, Number's kind.
//
//   options.declare("jobs", 4, Usage("parallel jobs"), Bounded<IntegerKind>(1, 64));
//   options.declare("timeout", 30s, Usage("give up after"), Bounded<DurationKind>::atLeast(1ms));
template <OptionKind Number>
requires std::totally_ordered<typename Number::Value>
class Bounded {
 public:
  using Value = typename Number::Value;
  static constexpr std::string_view name = Number::name;
  static constexpr std::optional<std::string_view> valueWhenAlone = Number::valueWhenAlone;
  static constexpr bool quotesDefault = Number::quotesDefault;
  static constexpr ValueMessage badValueMessage = Number::badValueMessage;

  Bounded(std::optional<Value> minimum, std::optional<Value> maximum, Number number = Number())
      : number_(std::move(number)), minimum_(std::move(minimum)), maximum_(std::move(maximum)) {
    if (minimum_)
      belowMinimum_ = "must be at least " + std::string(number_.format(*minimum_));
    if (maximum_)
      aboveMaximum_ = "must be at most " + std::string(number_.format(*maximum_));
  }
  static Bounded atLeast(Value minimum, Number number = Number()) {
    return Bounded(std::move(minimum), std::nullopt, std::move(number));
  }
  static Bounded atMost(Value maximum, Number number = Number()) {
    return Bounded(std::nullopt, std::move(maximum), std::move(number));
  }

  Parsed<Value> parse(std::string_view text) const {
    Parsed<Value> parsed = number_.parse(text);
    if (!parsed.ok())
      return parsed;
    if (const std::string_view outside = boundBroken(parsed.value); !outside.empty())
      return Parsed<Value>::failed(outside);
    return parsed;
  }
  // A kind that builds its value over occurrences (a count) goes on doing so; the value it
  // would reach is kept only within the bounds.
  std::string_view assign(Value& value, std::string_view text, Occurrence occurrence) const requires
      requires(const Number& number, Value& target, std::string_view piece, Occurrence at) {
    number.assign(target, piece, at);
  }
  {
    Value next = value;
    if (const std::string_view failure = number_.assign(next, text, occurrence); !failure.empty())
      return failure;
    if (const std::string_view outside = boundBroken(next); !outside.empty())
      return outside;
    value = std::move(next);
    return {};
  }
  auto format(const Value& value) const { return number_.format(value); }
  bool isZero(const Value& value) const { return number_.isZero(value); }

 private:
  // The reason `value` is outside the bounds, or nothing.
  std::string_view boundBroken(const Value& value) const {
    if (minimum_ && !(value >= *minimum_))
      return belowMinimum_;
    if (maximum_ && !(value <= *maximum_))
      return aboveMaximum_;
    return {};
  }

  Number number_;
  std::optional<Value> minimum_;
  std::optional<Value> maximum_;
  std::string belowMinimum_;
  std::string aboveMaximum_;
};

}  // namespace quiz
