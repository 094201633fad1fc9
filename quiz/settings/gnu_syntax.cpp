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

bool isLongName(std::string_view name) {
  return name.size() > 1;
}

// "--output" for a long name, "-o" for a short one.
std::string spelled(std::string_view name) {
  return std::string(dashesFor(name, DashRule::byLength)).append(name);
}

// `opening` and `name` as one text (a plain concatenation that g++ 12 misreads as overlapping).
std::string joined(std::string_view opening, std::string_view name) {
  return std::string(opening).append(name);
}

}  // namespace

std::string SettingsExtension::gnuSpelling(const OptionRecord& option) {
  std::string_view name = option.texts.name;
  if (!isLongName(name) && option.extras != nullptr) {
    for (const OptionExtras::Alias* alias = option.extras->firstAlias; alias != nullptr;
         alias = alias->next) {
      if (isLongName(alias->name)) {
        name = alias->name;
        break;
      }
    }
  }
  return spelled(name);
}

std::optional<ScanOutcome> SettingsExtension::readOptionArgument(OptionSet& set, ArgList args,
                                                                 std::size_t& next) {
  const std::string_view arg = args[next - 1];
  return arg[1] == '-' ? readLongOption(set, args, next) : readShortOptions(set, args, next);
}

// An exact long name, else, with abbreviations, the one long name that begins so.
std::optional<ScanOutcome> SettingsExtension::readLongOption(OptionSet& set, ArgList args,
                                                             std::size_t& next) {
  const char* const argument = args[next - 1];
  const std::string_view text = std::string_view(argument).substr(2);
  if (text[0] == '-' || text[0] == '=')
    return placed(errorOutcome(joined("bad option syntax: ", argument)), argument);
  const std::size_t equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  const std::optional<std::string_view> attached =
      equals == std::string_view::npos ? std::nullopt
                                       : std::optional<std::string_view>(text.substr(equals + 1));
  const std::string typed = joined("--", name);

  OptionRecord* option = isLongName(name) ? set.find(name) : nullptr;
  if (option == nullptr && settings_.abbreviations) {
    // Every long name that begins with `name`, aliases of one option counted once.
    std::vector<std::string_view> candidates;
    std::vector<const OptionRecord*> owners;
    for (const auto& slot : set.slots_) {
      if (slot.option != nullptr && isLongName(slot.name) && slot.name.starts_with(name) &&
          std::find(owners.begin(), owners.end(), slot.option) == owners.end()) {
        candidates.push_back(slot.name);
        owners.push_back(slot.option);
      }
    }
    for (const std::string_view help : set.helpNames()) {
      if (isLongName(help) && help.starts_with(name))
        candidates.push_back(help);
    }
    if (candidates.size() > 1) {
      std::sort(candidates.begin(), candidates.end());
      std::string message = joined("ambiguous option ", typed).append(": could be ");
      message.append(nameList(candidates, DashRule::byLength));
      return placed(errorOutcome(std::move(message)), argument);
    }
    if (candidates.size() == 1) {
      if (owners.empty())
        return ScanOutcome{ScanOutcome::Kind::helpRequested, {}};
      option = set.find(candidates.front());
    }
  }
  if (option == nullptr) {
    if (isHelpName(name) && isLongName(name) && set.find(name) == nullptr)
      return ScanOutcome{ScanOutcome::Kind::helpRequested, {}};
    return placed(unknownOption(set, typed), argument);
  }
  return takeOccurrence(*option, typed, attached, args, next);
}

// A cluster of short options, read left to right. An argument whose text is a long name given
// with one dash ("-output") is refused with a suggestion of the two-dash form, though it could be
// read as "-o utput": the user meant the long option.
std::optional<ScanOutcome> SettingsExtension::readShortOptions(OptionSet& set, ArgList args,
                                                               std::size_t& next) {
  const char* const argument = args[next - 1];
  const std::string_view cluster = std::string_view(argument).substr(1);
  const std::string_view asLong = cluster.substr(0, cluster.find('='));
  if (isLongName(asLong) && set.find(asLong) != nullptr) {
    std::string message = joined("unknown option -", asLong);
    message.append("; did you mean --").append(asLong).append("?");
    return placed(errorOutcome(std::move(message)), argument);
  }
  for (std::size_t at = 0; at < cluster.size(); ++at) {
    const std::string_view name = cluster.substr(at, 1);
    const std::string typed = joined("-", name);
    OptionRecord* option = set.find(name);
    if (option == nullptr) {
      if (isHelpName(name))
        return ScanOutcome{ScanOutcome::Kind::helpRequested, {}};
      return placed(unknownOption(set, typed), argument);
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

std::optional<ScanOutcome> SettingsExtension::takeOccurrence(
    OptionRecord& option, std::string_view typed, std::optional<std::string_view> attached,
    ArgList args, std::size_t& next) {
  const char* const argument = args[next - 1];
  std::string_view value;
  if (attached) {
    value = *attached;
  } else if (option.traits->valueWhenAlone) {
    // A kind that stands alone (a boolean, a count) never takes the next argument.
    value = *option.traits->valueWhenAlone;
  } else if (next < args.size()) {
    value = args[next++];
  } else {
    return placed(errorOutcome(joined("option needs an argument: ", typed)), argument);
  }
  const std::string subject = joined("option ", typed);
  if (option.request != ScanOutcome::Kind::completed) {
    ScanOutcome request = requested(option, value, subject);
    if (request.kind == ScanOutcome::Kind::error)
      return placed(std::move(request), args[next - 1]);
    return request;
  }
  if (std::optional<ScanOutcome> refused = assignOrRefuse(option, value, subject))
    return placed(*std::move(refused), args[next - 1]);
  return std::nullopt;
}

ScanOutcome SettingsExtension::unknownOption(const OptionSet& set, std::string_view typed) const {
  const std::string_view name = typed.substr(typed.starts_with("--") ? 2 : 1);
  return errorOutcome(joined("unknown option ", typed).append(didYouMean(set, name)));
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
  return internal::didYouMean(
      nearest, settings_.style == Style::gnu ? DashRule::byLength : DashRule::oneDash);
}

}  // namespace quiz::internal
