// The GNU style's option arguments: "--name", "--name=value" and "--name value" for a long
// option, and a cluster "-abc" of one-byte short options, where a short option that takes a value
// takes the rest of the cluster or the next argument. Messages name an option as it was typed.
// Reached only through the extension, so a program in the single-dash style links none of it.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/internal/messages.hpp"
#include "quiz/internal/rules.hpp"
#include "quiz/internal/suggest.hpp"
#include "quiz/options.hpp"
#include "quiz/settings/settings_extension.hpp"

namespace quiz::internal {
namespace {

// `opening` and `name` as one text (a plain concatenation that g++ 12 misreads as overlapping).
std::string joined(std::string_view opening, std::string_view name) {
  return std::string(opening).append(name);
}

}  // namespace

// How the user typed an option, made into text only for a message: a long one's text in its
// argument ("--qual"), or a dash and a short one's byte, as messages show names.
struct SettingsExtension::Typed {
  std::string_view longText;  // empty for a short option
  char shortName = 0;

  std::string text() const {
    return longText.empty() ? shownName("-", std::string_view(&shortName, 1))
                            : shownName("", longText);
  }
  // "option --qual", as messages about its value name it.
  std::string subject() const { return joined("option ", text()); }
};

std::string SettingsExtension::gnuSpelling(const OptionRecord& option) {
  std::string_view name = option.texts.name;
  if (isShortName(name) && option.extras != nullptr) {
    for (const OptionExtras::Alias* alias = option.extras->firstAlias; alias != nullptr;
         alias = alias->next) {
      if (!isShortName(alias->name)) {
        name = alias->name;
        break;
      }
    }
  }
  return spelledName(Style::gnu, name);
}

// Inline, so that an option costs no call beside the extension's own.
inline std::optional<ScanOutcome> SettingsExtension::takeOccurrence(
    OptionRecord& option, const Typed& typed, std::optional<std::string_view> attached,
    ArgList args, std::size_t& next) {
  std::string_view value;
  if (attached) {
    value = *attached;
  } else if (option.traits->valueWhenAlone) {
    // A kind that stands alone (a boolean, a count) never takes the next argument.
    value = *option.traits->valueWhenAlone;
  } else if (next < args.size()) {
    value = args[next++];
  } else {
    return missingValue(typed, args[next - 1]);
  }
  if (option.request != ScanOutcome::Kind::completed)
    return answer(option, value, typed, args[next - 1]);
  if (const std::string_view failure = option.assign(value); !failure.empty())
    return refused(option, value, failure, typed, args[next - 1]);
  option.source = ValueSource::arguments;
  return std::nullopt;
}

// The errors of an occurrence, made apart from takeOccurrence so that it stays small.
ScanOutcome SettingsExtension::missingValue(const Typed& typed, const char* argument) const {
  return placed(errorOutcome(joined("option needs an argument: ", typed.text())), argument);
}

ScanOutcome SettingsExtension::refused(const OptionRecord& option, std::string_view value,
                                       std::string_view reason, const Typed& typed,
                                       const char* argument) const {
  return placed(refusedValue(option, value, reason, typed.subject(), true), argument);
}

std::optional<ScanOutcome> SettingsExtension::readOptionArgument(OptionSet& set, ArgList args,
                                                                 std::size_t& next,
                                                                 std::string_view arg) {
  return arg[1] == '-' ? readLongOption(set, args, next, arg)
                       : readShortOptions(set, args, next, arg);
}

// "--name", "--name=value" or "--name value", by an exact long name.
std::optional<ScanOutcome> SettingsExtension::readLongOption(OptionSet& set, ArgList args,
                                                             std::size_t& next,
                                                             std::string_view arg) {
  const std::string_view text = arg.substr(2);
  if (text[0] == '-' || text[0] == '=')
    return placed(errorOutcome(joined("bad option syntax: ", shownName("", arg))), args[next - 1]);
  const std::size_t equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  OptionRecord* option = !isShortName(name) ? set.find(name) : nullptr;
  if (option == nullptr) {
    Unlisted unlisted = withoutExactName(set, name, args[next - 1]);
    if (unlisted.stop)
      return std::move(unlisted.stop);
    option = unlisted.option;
  }
  const Typed typed{.longText = arg.substr(0, 2 + name.size()), .shortName = 0};
  if (equals == std::string_view::npos)
    return takeOccurrence(*option, typed, std::nullopt, args, next);
  return takeOccurrence(*option, typed, text.substr(equals + 1), args, next);
}

// Whether `text` may be a declared long name, by its first byte and its length: few clusters
// ("-n7", "-vx") share both with a long name, and looking each up was a short option's dearest
// step.
bool SettingsExtension::mayBeLongName(const OptionSet& set, std::string_view text) {
  constexpr std::size_t kLongestCounted = 63;  // longer names share one bit
  if (namesCounted_ != set.count_) {
    longInitials_.reset();
    longLengths_.reset();
    for (const auto& slot : set.slots_) {
      if (slot.option != nullptr && !isShortName(slot.name)) {
        longInitials_.set(static_cast<unsigned char>(slot.name[0]));
        longLengths_.set(std::min(slot.name.size(), kLongestCounted));
      }
    }
    namesCounted_ = set.count_;
  }
  return longInitials_[static_cast<unsigned char>(text[0])] &&
         longLengths_[std::min(text.size(), kLongestCounted)];
}

// A long name that is no option's: with abbreviations, the one long name that begins so (aliases
// of one option counted once); else a help name still free, or an unknown option.
SettingsExtension::Unlisted SettingsExtension::withoutExactName(OptionSet& set,
                                                                std::string_view name,
                                                                const char* argument) const {
  const std::string typed = joined("--", name);
  if (settings_.abbreviations) {
    std::vector<std::string_view> candidates;
    std::vector<const OptionRecord*> owners;
    for (const auto& slot : set.slots_) {
      if (slot.option != nullptr && !isShortName(slot.name) && slot.name.starts_with(name) &&
          std::find(owners.begin(), owners.end(), slot.option) == owners.end()) {
        candidates.push_back(slot.name);
        owners.push_back(slot.option);
      }
    }
    for (const std::string_view help : set.helpNames()) {
      if (!isShortName(help) && help.starts_with(name))
        candidates.push_back(help);
    }
    if (candidates.size() > 1) {
      std::sort(candidates.begin(), candidates.end());
      std::string message = joined("ambiguous option ", shownName("", typed)).append(": could be ");
      message.append(nameList(candidates, Style::gnu));
      return {.option = nullptr, .stop = placed(errorOutcome(std::move(message)), argument)};
    }
    if (candidates.size() == 1 && !owners.empty())
      return {.option = set.find(candidates.front()), .stop = std::nullopt};
    if (candidates.size() == 1)
      return {.option = nullptr, .stop = ScanOutcome{ScanOutcome::Kind::helpRequested, {}}};
  }
  if (isHelpName(name) && !isShortName(name) && set.find(name) == nullptr)
    return {.option = nullptr, .stop = ScanOutcome{ScanOutcome::Kind::helpRequested, {}}};
  return {.option = nullptr, .stop = placed(unknownOption(set, typed), argument)};
}

// A cluster of short options, read left to right. An argument whose text is a long name given
// with one dash ("-output") is refused with a suggestion of the two-dash form, though it could be
// read as "-o utput": the user meant the long option.
std::optional<ScanOutcome> SettingsExtension::readShortOptions(OptionSet& set, ArgList args,
                                                               std::size_t& next,
                                                               std::string_view arg) {
  const char* const argument = args[next - 1];
  const std::string_view cluster = arg.substr(1);
  if (!isShortName(cluster)) {
    const std::string_view asLong = cluster.substr(0, cluster.find('='));
    if (!isShortName(asLong) && mayBeLongName(set, asLong) && set.find(asLong) != nullptr) {
      std::string message = joined("unknown option ", shownName("-", asLong));
      message.append("; did you mean ").append(shownName("--", asLong)).append("?");
      return placed(errorOutcome(std::move(message)), argument);
    }
  }
  for (std::size_t at = 0; at < cluster.size(); ++at) {
    const std::string_view name = cluster.substr(at, 1);
    const Typed typed{.longText = {}, .shortName = name[0]};
    OptionRecord* option = set.find(name);
    if (option == nullptr) {
      if (isHelpName(name))
        return ScanOutcome{ScanOutcome::Kind::helpRequested, {}};
      return placed(unknownOption(set, joined("-", name)), argument);
    }
    const std::string_view rest = cluster.substr(at + 1);
    if (!option->traits->valueWhenAlone.has_value()) {
      // It takes the rest of the cluster, or the next argument when nothing is left.
      return takeOccurrence(*option, typed,
                            rest.empty() ? std::nullopt : std::optional<std::string_view>(rest),
                            args, next);
    }
    if (std::optional<ScanOutcome> stop = takeOccurrence(*option, typed, std::nullopt, args, next))
      return stop;
  }
  return std::nullopt;
}

// A request option's outcome, or the error for a value it does not offer; nothing when the
// request is the program's own and the scan reads on.
std::optional<ScanOutcome> SettingsExtension::answer(const OptionRecord& option,
                                                     std::string_view value, const Typed& typed,
                                                     const char* argument) {
  ScanOutcome request = requested(option, value, typed.subject());
  if (request.kind == ScanOutcome::Kind::error)
    return placed(std::move(request), argument);
  if (request.completed())
    return std::nullopt;
  return request;
}

ScanOutcome SettingsExtension::unknownOption(const OptionSet& set, std::string_view typed) const {
  const std::string_view name = typed.substr(typed.starts_with("--") ? 2 : 1);
  return errorOutcome(
      joined("unknown option ", shownName("", typed)).append(didYouMean(set, name)));
}

// Every name the set answers to, the help names still free among them.
std::string SettingsExtension::didYouMean(const OptionSet& set, std::string_view typed) const {
  if (!settings_.suggestions && settings_.style != Style::gnu)
    return {};
  std::vector<std::string_view> names;
  for (const auto& slot : set.slots_) {
    if (slot.option != nullptr)
      names.push_back(slot.name);
  }
  for (const std::string_view help : set.helpNames())
    names.push_back(help);
  const std::vector<std::string_view> nearest = nearestNames(typed, names);
  return internal::didYouMean(nearest, settings_.style);
}

}  // namespace quiz::internal
