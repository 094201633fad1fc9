#include "quiz/options.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <unistd.h>

#include "quiz/quote.hpp"

namespace quiz {
namespace {

ScanOutcome errorOutcome(std::string message) {
  return {ScanOutcome::Kind::error, std::move(message)};
}

ScanOutcome notDefined(std::string_view name) {
  return errorOutcome("flag provided but not defined: -" + std::string(name));
}

// The message for a value the option's kind could not read, in the kind's wording.
ScanOutcome badValue(ValueMessage wording, std::string_view value, std::string_view name,
                     std::string_view reason) {
  std::string message =
      wording == ValueMessage::boolean ? "invalid boolean value " : "invalid value ";
  appendQuoted(message, value);
  message.append(wording == ValueMessage::boolean ? " for -" : " for flag -");
  message.append(name).append(": ").append(reason);
  return errorOutcome(std::move(message));
}

// A declaration the program must not make: says which and why, then stops the program. An
// option that could never be matched, or that silently replaces another, is a fault of the
// program that no user input can mend, so it is not left for a scan to stumble on.
[[noreturn]] void refuseDeclaration(std::string_view problem) {
  std::string line = "quiz options: ";
  line.append(problem).append("\n");
  writeAll(STDERR_FILENO, line);
  std::abort();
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

OptionSet::~OptionSet() = default;

OptionSet::NameProblem OptionSet::nameProblem(std::string_view name) const {
  if (name.empty())
    return NameProblem::empty;
  if (name[0] == '-')
    return NameProblem::leadingDash;
  for (char byte : name) {
    if (byte == '=')
      return NameProblem::equalsSign;
    if (byte == '\0')
      return NameProblem::nulByte;
  }
  if (find(name) != nullptr)
    return NameProblem::declaredTwice;
  return NameProblem::none;
}

std::string OptionSet::describe(std::string_view name, NameProblem problem) {
  if (problem == NameProblem::empty)
    return "an option needs a name";
  std::string message = "option ";
  appendQuoted(message, name);
  message += ' ';
  switch (problem) {
    case NameProblem::leadingDash:
      return message + "begins with \"-\"; declare the name without dashes";
    case NameProblem::equalsSign:
      return message + "contains \"=\", which ends a name on the command line";
    case NameProblem::nulByte:
      return message + "contains a NUL byte, which no argument can hold";
    case NameProblem::declaredTwice:
      return message + "is declared twice";
    case NameProblem::empty:
    case NameProblem::none:
      break;
  }
  return {};
}

std::optional<std::string> OptionSet::checkName(std::string_view name) const {
  const NameProblem problem = nameProblem(name);
  if (problem == NameProblem::none)
    return std::nullopt;
  return describe(name, problem);
}

void OptionSet::add(std::string_view name, Usage usage, std::string defaultText, bool defaultIsZero,
                    KindTraits kind, std::unique_ptr<Slot> slot) {
  if (const NameProblem problem = nameProblem(name); problem != NameProblem::none)
    refuseDeclaration(describe(name, problem));
  // Most programs declare a handful of options: room for them at once spares regrowing.
  constexpr std::size_t kUsualCount = 8;
  if (options_.empty()) {
    options_.reserve(kUsualCount);
    byName_.reserve(kUsualCount);
  }
  // Keys are ordered as names are; among equal keys (names sharing eight bytes) the text decides.
  const std::uint64_t key = keyOf(name);
  auto at = firstWithKey(key);
  while (at != byName_.end() && at->key == key && options_[at->option].name < name)
    ++at;
  byName_.insert(at, NameEntry{key, options_.size()});
  options_.emplace_back(name, usage.text, std::move(defaultText), defaultIsZero, kind,
                        std::move(slot));
}

std::uint64_t OptionSet::keyOf(std::string_view name) {
  std::uint64_t key = 0;
  std::memcpy(&key, name.data(), std::min(name.size(), sizeof key));
  if constexpr (std::endian::native == std::endian::little)
    key = __builtin_bswap64(key);
  return key;
}

// Most lookups compare one integer a step: keys are ordered as the names are, and a name of up to
// eight bytes is the only one of its length with its key, since no name holds a NUL byte. Only
// longer names that share their first eight bytes fall back to comparing text. (Binary search
// over the names' text spent about 190 instructions on each option argument.)
const OptionSet::Option* OptionSet::find(std::string_view name) const {
  const std::uint64_t key = keyOf(name);
  for (auto at = firstWithKey(key); at != byName_.end() && at->key == key; ++at) {
    const Option& option = options_[at->option];
    if (option.name.size() == name.size() && (name.size() <= sizeof key || option.name == name))
      return &option;
  }
  return nullptr;
}

OptionSet::Option* OptionSet::find(std::string_view name) {
  return const_cast<Option*>(std::as_const(*this).find(name));
}

ScanOutcome OptionSet::refused(const Option& option, std::string_view text,
                               std::string_view failure) {
  return badValue(option.kind.badValueMessage, text, option.name, failure);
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
    Option* declared = find(option.name);
    if (declared == nullptr) {
      if (option.name == "help" || option.name == "h")
        return {ScanOutcome::Kind::helpRequested, {}};
      return notDefined(option.name);
    }
    std::string_view failure;
    if (option.hasValue) {
      failure = settle(*declared, declared->slot->assign(option.value));
    } else if (declared->kind.valueWhenAlone) {
      // A kind that stands alone (a boolean) never takes the next argument as its value.
      option.value = *declared->kind.valueWhenAlone;
      failure = settle(*declared, declared->slot->assignAlone());
    } else if (next < args.size()) {
      option.value = args[next++];
      failure = settle(*declared, declared->slot->assign(option.value));
    } else {
      return errorOutcome("flag needs an argument: -" + std::string(option.name));
    }
    if (!failure.empty())
      return refused(*declared, option.value, failure);
  }
  tail_ = args.subspan(next);
  return {};
}

ScanOutcome OptionSet::set(std::string_view name, std::string_view text) {
  Option* option = find(name);
  if (option == nullptr)
    return notDefined(name);
  if (const std::string_view failure = settle(*option, option->slot->assign(text));
      !failure.empty())
    return refused(*option, text, failure);
  return {};
}

bool OptionSet::wasSet(std::string_view name) const {
  const Option* option = find(name);
  return option != nullptr && option->wasSet;
}

std::optional<OptionInfo> OptionSet::lookup(std::string_view name) const {
  const Option* option = find(name);
  if (option == nullptr)
    return std::nullopt;
  return info(*option);
}

OptionInfo OptionSet::info(const Option& option) {
  return {option.name,        option.kind.name,         option.usage,
          option.defaultText, option.slot->valueText(), option.wasSet};
}

std::string OptionSet::usageEntry(const Option& option) {
  std::string entry = "  -" + option.name;
  if (!option.kind.valueWhenAlone)
    entry.append(" ").append(option.kind.name);
  entry.append("\n    \t").append(option.usage);
  if (!option.defaultIsZero) {
    entry += " (default ";
    if (option.kind.quotesDefault) {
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
  for (const NameEntry& entry : byName_)
    sink.write(usageEntry(options_[entry.option]));
}

OptionSet& commandLine() {
  // Never destroyed: the program's options live until the process ends, and freeing them one by
  // one on the way out would be work for nothing.
  static OptionSet& options = *new OptionSet;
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
