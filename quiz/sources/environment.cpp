// Values from the environment: the variable each option is read from, and reading them at the
// end of a scan. Part of the settings: a program that uses no setting links none of this.
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "quiz/internal/messages.hpp"
#include "quiz/internal/program_fault.hpp"
#include "quiz/internal/rules.hpp"
#include "quiz/quote.hpp"
#include "quiz/settings/settings_extension.hpp"

namespace quiz::internal {
namespace {

const char* processEnvironment(const char* name) {
  return std::getenv(name);
}

// invalid value "x" for environment variable QGREP_MAX (flag -max): <reason>; `option` names
// the option as the style does ("flag -max", "option --max").
ScanOutcome badVariableValue(ValueMessage wording, std::string_view value,
                             std::string_view variable, std::string_view option,
                             std::string_view reason) {
  std::string message = refusedValueOpening(wording, value);
  message.append("environment variable ").append(variable);
  message.append(" (").append(option).append("): ").append(reason);
  return errorOutcome(std::move(message));
}

}  // namespace

// A request (the version option) has none, even when the program names one: only a user asks.
std::string SettingsExtension::variableOf(const OptionRecord& option) const {
  if (option.request != ScanOutcome::Kind::completed)
    return {};
  if (option.extras != nullptr &&
      (option.extras->noEnvironment || !option.extras->environmentVariable.empty()))
    return std::string(option.extras->environmentVariable);
  if (settings_.environmentPrefix.empty())
    return {};
  return derivedVariable(settings_.environmentPrefix, option.texts.name);
}

// Two options read from one variable would share whatever it holds, which no program means.
void SettingsExtension::claimVariable(const OptionRecord& option) {
  std::string variable = variableOf(option);
  if (variable.empty())
    return;
  const auto [held, claimed] = variables_.try_emplace(std::move(variable), &option);
  if (claimed || held->second == &option)
    return;
  std::string message = "options ";
  appendQuoted(message, held->second->texts.name);
  message.append(" and ");
  appendQuoted(message, option.texts.name);
  message.append(" would both be read from environment variable ");
  appendQuoted(message, held->first);
  refuseAsProgramFault(message);
}

void SettingsExtension::releaseVariable(const OptionRecord& option) {
  const auto held = variables_.find(variableOf(option));
  if (held != variables_.end() && held->second == &option)
    variables_.erase(held);
}

// In declaration order, so that the first bad value reported is the first option's.
ScanOutcome SettingsExtension::readEnvironment(RecordChain options) const {
  const EnvironmentLookup lookup =
      settings_.environment != nullptr ? settings_.environment : &processEnvironment;
  for (OptionRecord* option : options) {
    if (option->source == ValueSource::arguments)
      continue;  // the command line wins
    const std::string variable = variableOf(*option);
    if (variable.empty())
      continue;
    const char* value = lookup(variable.c_str());
    if (value == nullptr)
      continue;
    // The value replaces what it overrides, as a first occurrence replaces a default: a list
    // adds it neither to the program's value nor to an earlier scan's reading of the variable.
    const ValueSource overridden = std::exchange(option->source, ValueSource::defaultValue);
    if (const std::string_view failure = option->assign(value); !failure.empty()) {
      option->source = overridden;
      const std::string named =
          std::string(settings_.style == Style::gnu ? "option " : "flag ")
              .append(settings_.style == Style::gnu ? shownName("", gnuSpelling(*option))
                                                    : shownName("-", option->texts.name));
      return badVariableValue(option->traits->badValueMessage, value, variable, named, failure);
    }
    option->source = ValueSource::environment;
  }
  return {};
}

}  // namespace quiz::internal
