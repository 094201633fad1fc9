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
// Each occurrence's text is read as a boolean's is: a true spelling (1 t T TRUE true True; given
// alone the text is "true") counts one, a false spelling (0 f F FALSE false False) counts
// nothing and leaves the count as it is, and any other text is refused with "parse error", in
// the boolean wording of the message, as a boolean option refuses it. An occurrence that counts
// goes to `handler` with its text, and is counted only if the handler takes it; a false one does
// not reach the handler. No handler takes every occurrence. The text form is the count in
// decimal.
//
//   options.declare("v", 0, Usage("say more; repeat for more still"), CallbackSwitchKind());
class CallbackSwitchKind : public KindDefaults {
 public:
  using Value = std::int64_t;
  static constexpr std::string_view name = "count";
  static constexpr std::optional<std::string_view> valueWhenAlone = "true";
  static constexpr ValueMessage badValueMessage = ValueMessage::boolean;

  explicit CallbackSwitchKind(OccurrenceHandler handler = {}) : handler_(std::move(handler)) {}

  // Reading one occurrence alone gives a count of 1 for a true text, 0 for a false one.
  Parsed<std::int64_t> parse(std::string_view text) const { return parse(text, takesAny); }
  std::string_view assign(std::int64_t& count, std::string_view text, Occurrence occurrence) const {
    return assign(count, text, occurrence, takesAny);
  }
  // As above, with `check(next)` asked about the count an occurrence would reach before the
  // handler hears of it: the reason to refuse the occurrence, or nothing. Bounded passes its
  // bounds here, so that the handler hears only of the occurrences that are kept.
  template <typename Check>
  Parsed<std::int64_t> parse(std::string_view text, const Check& check) const {
    std::int64_t count = 0;
    if (const std::string_view failure = assign(count, text, Occurrence{.first = true}, check);
        !failure.empty())
      return Parsed<std::int64_t>::failed(failure);
    return {count, {}};
  }
  template <typename Check>
  std::string_view assign(std::int64_t& count, std::string_view text, Occurrence,
                          const Check& check) const {
    const Parsed<std::int64_t> next = nextCount(count, text);
    if (!next.ok() || next.value == count)  // refused, or false: nothing to count
      return next.failure;
    if (const std::string_view outside = check(next.value); !outside.empty())
      return outside;
    if (const std::string_view refused = notify(text); !refused.empty())
      return refused;
    count = next.value;
    return {};
  }
  std::string format(std::int64_t count) const;
  bool isZero(std::int64_t count) const { return count == 0; }

 private:
  static std::string_view takesAny(std::int64_t) { return {}; }
  // The count after an occurrence with `text`, the handler aside: `count` for a false text.
  static Parsed<std::int64_t> nextCount(std::int64_t count, std::string_view text);
  // Tells the handler of an occurrence that counts: the reason it refused it, or nothing.
  std::string_view notify(std::string_view text) const;

  OccurrenceHandler handler_;
  mutable std::string refusal_;  // as in CallbackKind
};

static_assert(OptionKind<CallbackKind>);
static_assert(OptionKind<CallbackSwitchKind>);

}  // namespace quiz
