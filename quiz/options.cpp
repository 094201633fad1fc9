#include "quiz/options.hpp"

#include <algorithm>
#include <cassert>

#include "quiz/convert.hpp"
#include "quiz/quote.hpp"

namespace quiz {
namespace {

ScanOutcome errorOutcome(std::string message) {
  return {ScanOutcome::Kind::error, std::move(message)};
}

ScanOutcome badValue(std::string_view value, std::string_view name, ConversionFailure failure) {
  std::string message = "invalid value ";
  appendQuoted(message, value);
  message.append(" for flag -").append(name).append(": ").append(reasonText(failure));
  return errorOutcome(std::move(message));
}

ScanOutcome badBoolean(std::string_view value, std::string_view name) {
  std::string message = "invalid boolean value ";
  appendQuoted(message, value);
  message.append(" for -").append(name).append(": ");
  message.append(reasonText(ConversionFailure::parseError));
  return errorOutcome(std::move(message));
}

// An option argument split at its first "=": `-name=value` or just `-name`.
struct OptionText {
  std::string_view name;
  std::string_view value;
  bool hasValue;
};

OptionText splitAtEquals(std::string_view text) {
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return {text, {}, false};
  return {text.substr(0, equals), text.substr(equals + 1), true};
}

}  // namespace

ArgList argumentsAfterProgramName(int argc, const char* const* argv) {
  if (argc < 1 || argv == nullptr)
    return {};
  return ArgList(argv + 1, static_cast<std::size_t>(argc) - 1);
}

std::string* OptionSet::declareString(std::string_view name, std::string_view defaultValue,
                                      std::string_view usage) {
  std::string* value = &ownedStrings_.emplace_back();
  bindString(*value, name, defaultValue, usage);
  return value;
}

std::int64_t* OptionSet::declareInteger(std::string_view name, std::int64_t defaultValue,
                                        std::string_view usage) {
  std::int64_t* value = &ownedIntegers_.emplace_back(defaultValue);
  declare(name, usage, formatInteger(defaultValue), defaultValue == 0, value);
  return value;
}

bool* OptionSet::declareBoolean(std::string_view name, bool defaultValue, std::string_view usage) {
  bool* value = &ownedBooleans_.emplace_back(defaultValue);
  declare(name, usage, defaultValue ? "true" : "false", !defaultValue, value);
  return value;
}

void OptionSet::bindString(std::string& target, std::string_view name,
                           std::string_view defaultValue, std::string_view usage) {
  target.assign(defaultValue);
  declare(name, usage, std::string(defaultValue), defaultValue.empty(), &target);
}

void OptionSet::declare(std::string_view name, std::string_view usage, std::string defaultText,
                        bool defaultIsZero, Target target) {
  auto at =
      std::lower_bound(options_.begin(), options_.end(), name,
                       [](const Option& option, std::string_view n) { return option.name < n; });
  assert((at == options_.end() || at->name != name) && "option declared twice");
  options_.insert(at, Option{std::string(name), std::string(usage), std::move(defaultText),
                             defaultIsZero, target});
}

const OptionSet::Option* OptionSet::find(std::string_view name) const {
  auto at =
      std::lower_bound(options_.begin(), options_.end(), name,
                       [](const Option& option, std::string_view n) { return option.name < n; });
  return at != options_.end() && at->name == name ? &*at : nullptr;
}

ScanOutcome OptionSet::scan(ArgList args) {
  tail_ = {};
  std::size_t next = 0;  // the scan list is args[next..]; consuming one is a step of `next`
  while (next < args.size()) {
    const std::string_view arg = args[next];
    if (arg.size() < 2 || arg[0] != '-')
      break;
    if (arg == "--") {
      ++next;
      break;
    }
    const std::string_view text = arg.substr(arg[1] == '-' ? 2 : 1);
    if (text[0] == '-' || text[0] == '=')
      return errorOutcome("bad flag syntax: " + std::string(arg));
    ++next;

    OptionText option = splitAtEquals(text);
    const Option* declared = find(option.name);
    if (declared == nullptr) {
      if (option.name == "help" || option.name == "h")
        return {ScanOutcome::Kind::helpRequested, {}};
      return errorOutcome("flag provided but not defined: -" + std::string(option.name));
    }

    if (bool* const* flag = std::get_if<bool*>(&declared->target)) {
      if (!option.hasValue) {
        **flag = true;  // a bare boolean never takes the next argument as its value
        continue;
      }
      Converted<bool> truth = parseBoolean(option.value);
      if (!truth.ok())
        return badBoolean(option.value, option.name);
      **flag = truth.value;
      continue;
    }

    if (!option.hasValue) {
      if (next == args.size())
        return errorOutcome("flag needs an argument: -" + std::string(option.name));
      option.value = args[next++];
    }
    if (std::string* const* textValue = std::get_if<std::string*>(&declared->target)) {
      (*textValue)->assign(option.value);
    } else {
      Converted<std::int64_t> number = parseInteger(option.value);
      if (!number.ok())
        return badValue(option.value, option.name, *number.failure);
      *std::get<std::int64_t*>(declared->target) = number.value;
    }
  }
  tail_ = args.subspan(next);
  return {};
}

std::string OptionSet::usageEntry(const Option& option) {
  std::string entry = "  -" + option.name;
  if (std::holds_alternative<std::int64_t*>(option.target))
    entry += " int";
  if (std::holds_alternative<std::string*>(option.target))
    entry += " string";
  entry.append("\n    \t").append(option.usage);
  if (!option.defaultIsZero) {
    entry += " (default ";
    if (std::holds_alternative<std::string*>(option.target)) {
      appendQuoted(entry, option.defaultText);
    } else {
      entry += option.defaultText;
    }
    entry += ')';
  }
  entry += '\n';
  return entry;
}

void OptionSet::writeUsage(TextSink& sink, std::string_view programName) const {
  std::string header = "Usage of ";
  header.append(programName).append(":\n");
  sink.write(header);
  for (const Option& option : options_)
    sink.write(usageEntry(option));
}

OptionSet& commandLine() {
  static OptionSet options;
  return options;
}

int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors) {
  constexpr int kHelpStatus = 0;
  constexpr int kErrorStatus = 2;
  switch (outcome.kind) {
    case ScanOutcome::Kind::completed:
      return 0;
    case ScanOutcome::Kind::helpRequested:
      options.writeUsage(errors, programName);
      return kHelpStatus;
    case ScanOutcome::Kind::error:
      errors.write(outcome.message + '\n');
      options.writeUsage(errors, programName);
      return kErrorStatus;
  }
  return kErrorStatus;
}

}  // namespace quiz
