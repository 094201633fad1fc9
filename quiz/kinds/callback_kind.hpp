// Options whose occurrences the program handles itself: a function is called with each
// occurrence's text and takes it, or refuses it with a reason.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "quiz/kinds.hpp"

namespace quiz {

// The program's handler of one occurrence: nothing when it took the text, else the reason it
// refused it, which is reported in the general message (an empty reason reads "refused"). A
// handler that throws passes the exception on through scan or set.
using OccurrenceHandler = std::function<std::optional<std::string>(std::string_view text)>;

// An option that takes a value, as a string does, and gives each one to `handler` before
// keeping it: the value is the last text the handler took. No handler takes every text.
//
//   options.declare("user", "", Usage("run as this user"), CallbackKind(checkUser, "name"));
class CallbackKind : public KindDefaults {
 public:
  using Value = std::string;
  static constexpr bool quotesDefault = true;

  // `word` is shown after the option's name in the listing.
  explicit CallbackKind(OccurrenceHandler handler = {}, std::string_view word = "value")
      : name(word), handler_(std::move(handler)) {}

  std::string name;

  Parsed<std::string> parse(std::string_view text) const;
  std::string_view format(const std::string& value) const { return value; }
  bool isZero(const std::string& value) const { return value.empty(); }

 private:
  OccurrenceHandler handler_;
  // The last refusal's reason, kept here because the message is built from it after the call.
  mutable std::string refusal_;
};

// An option that stands alone like a boolean and counts its occurrences: -v -v -v gives 3.
// Each occurrence's text ("true" when given alone, else the text after "=") goes to `handler`
// first, and only an occurrence it takes is counted. No handler takes every occurrence. The
// text form is the count in decimal.
//
//   options.declare("v", 0, Usage("say more; repeat for more still"), CallbackSwitchKind());
class CallbackSwitchKind : public KindDefaults {
 public:
  using Value = std::int64_t;
  static constexpr std::string_view name = "count";
  static constexpr std::optional<std::string_view> valueWhenAlone = "true";

  explicit CallbackSwitchKind(OccurrenceHandler handler = {}) : handler_(std::move(handler)) {}

  // Reading one occurrence alone gives a count of 1.
  Parsed<std::int64_t> parse(std::string_view text) const;
  std::string_view assign(std::int64_t& count, std::string_view text, Occurrence) const;
  std::string format(std::int64_t count) const;
  bool isZero(std::int64_t count) const { return count == 0; }

 private:
  OccurrenceHandler handler_;
  mutable std::string refusal_;  // as in CallbackKind
};

static_assert(OptionKind<CallbackKind>);
static_assert(OptionKind<CallbackSwitchKind>);

}  // namespace quiz
