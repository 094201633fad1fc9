// Values from the environment: the variable each option is read from, and reading them at the
// end of a scan. Part of the settings: a program that uses no setting links none of this.
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "quiz/internal/settings_state.hpp"
#include "quiz/options.hpp"
#include "quiz/quote.hpp"

namespace quiz {
namespace {

// The prefix and the option's name upper-cased, with "-" and "." made "_": QGREP_MAX_COUNT.
std::string derivedVariable(std::string_view prefix, std::string_view name) {
  std::string variable(prefix);
  for (const char byte : name) {
    if (byte >= 'a' && byte <= 'z')
      variable += static_cast<char>(byte - 'a' + 'A');
    else if (byte == '-' || byte == '.')
      variable += '_';
    else
      variable += byte;
  }
  return variable;
}

const char* processEnvironment(const char* name) {
  return std::getenv(name);
}

// invalid value "x" for environment variable QGREP_MAX (flag -max): <reason>
ScanOutcome badVariableValue(ValueMessage wording, std::string_view value,
                             std::string_view variable, std::string_view name,
                             std::string_view reason) {
  std::string message = detail::refusedValueOpening(wording, value);
  message.append("environment variable ").append(variable);
  message.append(" (flag -").append(name).append("): ").append(reason);
  return {ScanOutcome::Kind::error, std::move(message)};
}

}  // namespace

// The version option has none, even when the program names one: only a user asks for it.
std::string OptionSet::variableOf(const OptionSet& options, const Option& option) {
  const SettingsState& state = *options.settings_;
  if (&option == state.versionOption)
    return {};
  if (option.extras != nullptr &&
      (option.extras->noEnvironment || !option.extras->environmentVariable.empty()))
    return std::string(option.extras->environmentVariable);
  if (state.settings.environmentPrefix.empty())
    return {};
  return derivedVariable(state.settings.environmentPrefix, option.texts.name);
}

// In declaration order, so that the first bad value reported is the first option's.
ScanOutcome OptionSet::readEnvironment(OptionSet& options) {
  const EnvironmentLookup lookup = options.settings_->settings.environment != nullptr
                                       ? options.settings_->settings.environment
                                       : &processEnvironment;
  for (Option* option = options.first_; option != nullptr; option = option->next) {
    if (option->source == ValueSource::arguments)
      continue;  // the command line wins
    const std::string variable = variableOf(options, *option);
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
      return badVariableValue(option->traits->badValueMessage, value, variable, option->texts.name,
                              failure);
    }
    option->source = ValueSource::environment;
  }
  return {};
}

}  // namespace quiz
