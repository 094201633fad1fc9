// The end of a scan of a set made with settings, in phases: the positional arguments are
// collected, the declared positionals take theirs, options not given are read from the
// environment, and the required options are checked.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "quiz/internal/messages.hpp"
#include "quiz/quote.hpp"
#include "quiz/settings/settings_extension.hpp"

namespace quiz::internal {
namespace {

// `place` is where the argument came from ("file:line: "), or empty.
ScanOutcome badPositional(std::string_view place, ValueMessage wording, std::string_view value,
                          std::string_view name, std::string_view reason) {
  std::string message(place);
  message.append(refusedValueOpening(wording, value));
  message.append("argument ").append(shownName("", name)).append(": ").append(reason);
  return errorOutcome(std::move(message));
}

// How many of the `left` arguments not yet taken `positional` takes, where `spare` of them are
// more than the required positionals need: one for a required one while any is left, and for
// an optional or a variadic one its share of the spare ones, which it uses up.
std::size_t argumentsTaken(const OptionExtras& positional, std::size_t left, std::size_t& spare) {
  const std::size_t needed = positional.required ? std::min<std::size_t>(1, left) : 0;
  const std::size_t extra =
      positional.variadic ? spare : std::min<std::size_t>(positional.required ? 0 : 1, spare);
  spare -= extra;
  return needed + extra;
}

}  // namespace

ScanEnd SettingsExtension::finishScan(RecordChain options, ArgList rest) {
  const ArgList positionals = collectPositionals(rest);
  ScanEnd end = assignDeclaredPositionals(positionals);
  if (pendingRequest_ != nullptr)
    return answerOwnRequest(options, std::move(end));
  if (!end.outcome.completed())
    return end;
  if (anyEnvironment_)
    end.outcome = readEnvironment(options);
  if (end.outcome.completed() && anyRequired_)
    end.outcome = checkRequired(options);
  return end;
}

// With options among positionals, those met before the end of the options come first. The list
// is the set's own even when nothing came before: `rest` may lie in the last scan's list, which
// the next scan reuses.
ArgList SettingsExtension::collectPositionals(ArgList rest) {
  if (!optionsAmongPositionals())
    return rest;
  collected_.insert(collected_.end(), rest.begin(), rest.end());
  return collected_;
}

// The declared positionals take the arguments in declaration order, each as many as
// argumentsTaken says: those after a variadic one, all required, take the last arguments, and the
// variadic one what lies between. With too few arguments the required ones take them from the
// left, and the first left without one is missing. The tail is the variadic one's arguments, or
// none.
ScanEnd SettingsExtension::assignDeclaredPositionals(ArgList positionals) {
  ScanEnd end{.outcome = {}, .tail = positionals};
  if (firstPositional_ == nullptr)
    return end;
  std::size_t spare = positionals.size() - std::min(positionals.size(), requiredPositionals_);
  std::size_t next = 0;
  bool variadicSeen = false;
  for (OptionRecord* positional = firstPositional_; positional != nullptr;
       positional = positional->next) {
    const OptionExtras& extras = *positional->extras;
    const std::size_t first = next;
    const std::size_t count = argumentsTaken(extras, positionals.size() - next, spare);
    // This scan's first argument replaces what an earlier scan gave (a variadic one's list), as
    // a first occurrence replaces a default.
    if (count > 0)
      positional->source = ValueSource::defaultValue;
    for (; next < first + count; ++next) {
      const std::string_view text = positionals[next];
      if (const std::string_view failure = positional->assign(text); !failure.empty()) {
        end.outcome =
            badPositional(files_.placeOf(positionals[next]), positional->traits->badValueMessage,
                          text, positional->texts.name, failure);
        return end;
      }
      positional->source = ValueSource::arguments;
    }
    if (extras.required && count == 0) {
      end.outcome = errorOutcome(
          std::string("missing argument: ").append(shownName("", positional->texts.name)));
      return end;
    }
    if (extras.variadic) {
      end.tail = positionals.subspan(first, count);
      variadicSeen = true;
    }
  }
  if (!variadicSeen) {
    if (next < positionals.size()) {
      end.outcome = placed(errorOutcome("unexpected argument " + quote(positionals[next])),
                           positionals[next]);
      return end;
    }
    end.tail = {};
  }
  return end;
}

ScanOutcome SettingsExtension::checkRequired(RecordChain options) const {
  for (const OptionRecord* option : options) {
    if (option->extras != nullptr && option->extras->required &&
        option->source == ValueSource::defaultValue) {
      if (settings_.style == Style::gnu)
        return errorOutcome(std::string("option required but not given: ")
                                .append(shownName("", gnuSpelling(*option))));
      return errorOutcome(
          std::string("flag required but not given: ").append(shownName("-", option->texts.name)));
    }
  }
  return {};
}

// The options and the environment hold what a run would use, but a missing, refused or
// unexpected positional or a missing required option does not block the request: the program
// answers it without them. A refused variable is an error, as in a run.
ScanEnd SettingsExtension::answerOwnRequest(RecordChain options, ScanEnd end) const {
  end.outcome = anyEnvironment_ ? readEnvironment(options) : ScanOutcome{};
  if (end.outcome.completed())
    end.outcome = {ScanOutcome::Kind::requested, std::string(pendingRequest_->texts.name)};
  return end;
}

}  // namespace quiz::internal
