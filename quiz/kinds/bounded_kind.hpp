// Limits on a number: a numeric kind that also refuses values below a minimum or above a
// maximum given when the option is declared, each limit itself allowed or not.
#pragma once

#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "quiz/internal/program_fault.hpp"
#include "quiz/kinds.hpp"

namespace quiz {

// Reads text as `Number` does, then refuses a value outside the bounds with the reason
//   "must be at least <v>"      below an inclusive lower bound (a minimum, atLeast)
//   "must be greater than <v>"  at or below an exclusive lower bound (greaterThan)
//   "must be at most <v>"       above an inclusive upper bound (a maximum, atMost)
//   "must be less than <v>"     at or above an exclusive upper bound (lessThan)
// each bound in the kind's text form. Either bound may be left out. A value that compares with
// neither bound, as a float's NaN, is below the lower bound when there is one, else above the
// upper bound when there is one. A kind that builds its value over occurrences
// (CallbackSwitchKind's count) goes on building it, and an occurrence that would take it past
// a bound is refused. A kind that tells something else of an occurrence (CallbackSwitchKind's
// handler) is given the check of the bounds as a last argument of parse and assign, when it
// takes one, and makes it before it tells: an occurrence refused by a bound is told to no one.
// The default is not checked: it is the program's choice. In all else, Number's kind.
//
// Bounds that no value can meet are a fault of the program: the kind's construction writes
// "quiz options: Bounded: no value is at least 10 and at most 1" and aborts. That is a lower
// bound above the upper one, or equal to it when either leaves its value out; a bound that does
// not compare with itself (NaN); an exclusive bound at the end of the value's type (greaterThan
// the largest integer or +inf, lessThan the smallest or -inf); and, for integer values, two
// exclusive bounds with no integer between them (greater than 5 and less than 6). Durations are
// compared as real numbers.
//
//   options.declare("jobs", 4, Usage("parallel jobs"), Bounded<IntegerKind>(1, 64));
//   options.declare("timeout", 30s, Usage("give up after"), Bounded<DurationKind>::atLeast(1ms));
//   using Share = Bounded<FloatKind>;
//   options.declare("share", 1.0, Usage("part to keep"),
//                   Share(Share::Bound::exclusive(0), Share::Bound::inclusive(1)));
template <OptionKind Number>
requires std::totally_ordered<typename Number::Value>
class Bounded {
 public:
  using Value = typename Number::Value;
  static constexpr std::string_view name = Number::name;
  static constexpr std::optional<std::string_view> valueWhenAlone = Number::valueWhenAlone;
  static constexpr bool quotesDefault = Number::quotesDefault;
  static constexpr ValueMessage badValueMessage = Number::badValueMessage;

  // One end of the range: a value, and whether that value is itself in the range.
  class Bound {
   public:
    static Bound inclusive(Value value) { return Bound(std::move(value), true); }
    static Bound exclusive(Value value) { return Bound(std::move(value), false); }

   private:
    friend class Bounded;
    Bound(Value value, bool included) : value_(std::move(value)), included_(included) {}
    Value value_;
    bool included_;
  };

  Bounded(std::optional<Value> minimum, std::optional<Value> maximum, Number number = Number())
      : Bounded(Ends(), inclusiveOrNone(std::move(minimum)), inclusiveOrNone(std::move(maximum)),
                std::move(number)) {}
  Bounded(Bound lower, Bound upper, Number number = Number())
      : Bounded(Ends(), std::move(lower), std::move(upper), std::move(number)) {}
  static Bounded atLeast(Value minimum, Number number = Number()) {
    return Bounded(Ends(), Bound::inclusive(std::move(minimum)), std::nullopt, std::move(number));
  }
  static Bounded atMost(Value maximum, Number number = Number()) {
    return Bounded(Ends(), std::nullopt, Bound::inclusive(std::move(maximum)), std::move(number));
  }
  static Bounded greaterThan(Value lower, Number number = Number()) {
    return Bounded(Ends(), Bound::exclusive(std::move(lower)), std::nullopt, std::move(number));
  }
  static Bounded lessThan(Value upper, Number number = Number()) {
    return Bounded(Ends(), std::nullopt, Bound::exclusive(std::move(upper)), std::move(number));
  }

  Parsed<Value> parse(std::string_view text) const {
    Parsed<Value> parsed = readNumber(text);
    if (!parsed.ok())
      return parsed;
    if (const std::string_view outside = boundBroken(parsed.value); !outside.empty())
      return Parsed<Value>::failed(outside);
    return parsed;
  }
  // A kind that builds its value over occurrences (a count) goes on doing so; the value it
  // would reach is kept only within the bounds. A kind that tells something else of an
  // occurrence (a handler) checks the bounds itself before it does.
  std::string_view assign(Value& value, std::string_view text, Occurrence occurrence) const requires
      requires(const Number& number, Value& target, std::string_view piece, Occurrence at) {
    number.assign(target, piece, at);
  }
  {
    if constexpr (requires { number_.assign(value, text, occurrence, withinBounds()); }) {
      return number_.assign(value, text, occurrence, withinBounds());
    } else {
      Value next = value;
      if (const std::string_view failure = number_.assign(next, text, occurrence); !failure.empty())
        return failure;
      if (const std::string_view outside = boundBroken(next); !outside.empty())
        return outside;
      value = std::move(next);
      return {};
    }
  }
  auto format(const Value& value) const { return number_.format(value); }
  bool isZero(const Value& value) const { return number_.isZero(value); }

  // The bounds as the refusals word them, lower first: "at least 1, at most 64",
  // "greater than 0". OptionInfo::bounds, and the listing with Settings::listBounds, show it.
  std::string_view bounds() const { return bounds_; }

 private:
  static constexpr std::string_view kMustBe = "must be ";

  struct Ends {};  // marks the constructor the others share, so that it overloads no public one

  static std::optional<Bound> inclusiveOrNone(std::optional<Value> value) {
    if (!value)
      return std::nullopt;
    return Bound::inclusive(std::move(*value));
  }

  Bounded(Ends, std::optional<Bound> lower, std::optional<Bound> upper, Number number)
      : number_(std::move(number)), lower_(std::move(lower)), upper_(std::move(upper)) {
    std::string condition;  // "at least 1 and less than 64": what a value must be
    if (lower_) {
      condition.append(lower_->included_ ? "at least " : "greater than ")
          .append(number_.format(lower_->value_));
      belowLower_ = std::string(kMustBe).append(condition);
    }
    if (upper_) {
      std::string upperCondition(upper_->included_ ? "at most " : "less than ");
      upperCondition.append(number_.format(upper_->value_));
      aboveUpper_ = std::string(kMustBe).append(upperCondition);
      condition.append(condition.empty() ? "" : " and ").append(upperCondition);
    }
    if (noValueBetween(lower_, upper_))
      internal::refuseAsProgramFault("Bounded: no value is " + condition);
    for (const std::string_view refusal :
         {std::string_view(belowLower_), std::string_view(aboveUpper_)}) {
      if (!refusal.empty())
        bounds_.append(bounds_.empty() ? "" : ", ").append(refusal.substr(kMustBe.size()));
    }
  }

  // Whether no value of the type can meet both bounds.
  static bool noValueBetween(const std::optional<Bound>& lower, const std::optional<Bound>& upper) {
    using Limits = std::numeric_limits<Value>;
    const auto incomparable = [](const std::optional<Bound>& bound) {
      return bound && !(bound->value_ <= bound->value_);  // NaN
    };
    if (incomparable(lower) || incomparable(upper))
      return true;
    if constexpr (Limits::is_specialized) {
      Value highest = Limits::max();
      Value lowest = Limits::lowest();
      if constexpr (Limits::has_infinity) {
        highest = Limits::infinity();
        lowest = -Limits::infinity();
      }
      if (lower && !lower->included_ && lower->value_ == highest)
        return true;
      if (upper && !upper->included_ && upper->value_ == lowest)
        return true;
    }
    if (!lower || !upper)
      return false;
    if constexpr (Limits::is_integer) {
      // The least and the greatest integer allowed; neither step can leave the type, as an
      // exclusive bound at the type's end was refused above.
      const Value least = lower->included_ ? lower->value_ : static_cast<Value>(lower->value_ + 1);
      const Value greatest =
          upper->included_ ? upper->value_ : static_cast<Value>(upper->value_ - 1);
      return least > greatest;
    } else {
      if (lower->included_ && upper->included_)
        return lower->value_ > upper->value_;
      return !(lower->value_ < upper->value_);
    }
  }

  // The check a kind given one (CallbackSwitchKind) makes of the value an occurrence would
  // reach, before it tells anything else of the occurrence: boundBroken.
  auto withinBounds() const {
    return [this](const Value& next) { return boundBroken(next); };
  }

  Parsed<Value> readNumber(std::string_view text) const {
    if constexpr (requires { number_.parse(text, withinBounds()); })
      return number_.parse(text, withinBounds());
    else
      return number_.parse(text);
  }

  // The reason `value` is outside the bounds, or nothing.
  std::string_view boundBroken(const Value& value) const {
    if (lower_ && !(lower_->included_ ? value >= lower_->value_ : value > lower_->value_))
      return belowLower_;
    if (upper_ && !(upper_->included_ ? value <= upper_->value_ : value < upper_->value_))
      return aboveUpper_;
    return {};
  }

  Number number_;
  std::optional<Bound> lower_;
  std::optional<Bound> upper_;
  std::string belowLower_;
  std::string aboveUpper_;
  std::string bounds_;  // both, in the listing's words
};

}  // namespace quiz
