// Fuzzes argument scanning. The input is an argument vector: its NUL bytes end arguments, the
// first argument is the program name. The same four options as the program are declared in a
// fresh set, the arguments after the name are scanned, and the outcome, the option values, the
// tail and the text shown for a help request or an error are compared with a model of the
// command-line rules kept separate from the scanner.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "quiz/convert.hpp"
#include "quiz/options.hpp"
#include "quiz/quote.hpp"
#include "tests/support/argument_vector.hpp"
#include "tests/support/capturing_sink.hpp"
#include "tests/support/quiz_table.hpp"
#include "tests/support/quiz_usage.hpp"

namespace {

using quiz::ScanOutcome;

// "a\0b" is {"a", "b"}. A NUL ends the argument before it, so "a\0" is {"a"} and "a\0\0" is
// {"a", ""}; the empty input is the empty vector. Arguments may be empty or of any length.
std::vector<std::string> splitArguments(std::string_view data) {
  std::vector<std::string> args;
  while (!data.empty()) {
    const std::size_t end = data.find('\0');
    args.emplace_back(data.substr(0, end));
    if (end == std::string_view::npos)
      break;
    data.remove_prefix(end + 1);
  }
  return args;
}

struct Values {
  std::string word = "foo";
  std::int64_t numb = 42;
  bool fork = false;
  std::string svar = "bar";

  bool operator==(const Values&) const = default;
};

// What scanning should give: the outcome, the values afterwards, where the tail starts (an
// index into the scanned arguments) and, for a help request or an error, which argument the
// scan stopped at.
struct Expectation {
  ScanOutcome::Kind kind = ScanOutcome::Kind::completed;
  std::string message;
  Values values;
  std::size_t tailStart = 0;
  std::size_t stoppedAt = 0;
};

std::optional<bool> truthOf(std::string_view value) {
  for (std::string_view yes : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (value == yes)
      return true;
  }
  for (std::string_view no : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (value == no)
      return false;
  }
  return std::nullopt;
}

// The command-line rules, step by step as a user would read them.
Expectation model(const std::vector<std::string>& args) {
  Expectation e;
  const auto stop = [&e](ScanOutcome::Kind kind, std::size_t at, std::string message) {
    e.kind = kind;
    e.stoppedAt = at;
    e.message = std::move(message);
    return e;
  };
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string& s = args[i];
    if (s.size() < 2 || s.front() != '-')
      break;
    if (s == "--") {
      ++i;
      break;
    }
    std::string_view text = s;
    text.remove_prefix(s.starts_with("--") ? 2 : 1);
    if (text.starts_with('-') || text.starts_with('='))
      return stop(ScanOutcome::Kind::error, i, "bad flag syntax: " + s);
    const std::size_t at = i++;

    const std::size_t equals = text.find('=', 1);
    const std::string name(text.substr(0, equals));
    std::optional<std::string> value;
    if (equals != std::string_view::npos)
      value.emplace(text.substr(equals + 1));

    if (name == "fork") {
      if (!value) {
        e.values.fork = true;
      } else if (std::optional<bool> truth = truthOf(*value)) {
        e.values.fork = *truth;
      } else {
        return stop(ScanOutcome::Kind::error, at,
                    "invalid boolean value " + quiz::quote(*value) + " for -fork: parse error");
      }
    } else if (name == "word" || name == "numb" || name == "svar") {
      if (!value) {
        if (i == args.size())
          return stop(ScanOutcome::Kind::error, at, "flag needs an argument: -" + name);
        value = args[i++];
      }
      if (name == "word") {
        e.values.word = *value;
      } else if (name == "svar") {
        e.values.svar = *value;
      } else {
        const quiz::Converted<std::int64_t> number = quiz::parseInteger(*value);
        if (!number.ok()) {
          return stop(ScanOutcome::Kind::error, at,
                      "invalid value " + quiz::quote(*value) +
                          " for flag -numb: " + std::string(quiz::reasonText(*number.failure)));
        }
        e.values.numb = number.value;
      }
    } else if (name == "help" || name == "h") {
      return stop(ScanOutcome::Kind::helpRequested, at, "");
    } else {
      return stop(ScanOutcome::Kind::error, at, "flag provided but not defined: -" + name);
    }
  }
  e.tailStart = i;
  return e;
}

// The option name in an argument that the scanner took for an option: the text after one or two
// dashes, up to its first "=".
std::string_view optionName(std::string_view arg) {
  arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
  return arg.substr(0, arg.find('=', 1));
}

// Properties that hold whatever the model says: they pin down the shape of each outcome.
void checkOutcomeShape(const ScanOutcome& outcome, quiz::ArgList scanned, quiz::ArgList tail,
                       const Expectation& expected) {
  if (outcome.kind == ScanOutcome::Kind::completed) {
    // The tail is the scanned arguments' own suffix, not a copy.
    FUZZ_CHECK(tail.size() <= scanned.size());
    FUZZ_CHECK(tail.data() + tail.size() == scanned.data() + scanned.size());
    const std::size_t start = scanned.size() - tail.size();
    // It starts at a non-option argument, right after a "--", or is empty.
    const bool atNonOption =
        !tail.empty() && (std::string_view(tail[0]).size() < 2 || tail[0][0] != '-');
    const bool afterDashDash = start > 0 && std::string_view(scanned[start - 1]) == "--";
    FUZZ_CHECK(tail.empty() || atNonOption || afterDashDash);
    return;
  }
  const std::string_view stopper = scanned[expected.stoppedAt];
  const std::string name(optionName(stopper));
  if (outcome.kind == ScanOutcome::Kind::helpRequested) {
    FUZZ_CHECK(name == "help" || name == "h");
    return;
  }
  // The five message templates; each names the option as it was typed.
  constexpr std::string_view kBadSyntax = "bad flag syntax: ";
  constexpr std::string_view kNotDefined = "flag provided but not defined: -";
  constexpr std::string_view kNeedsArgument = "flag needs an argument: -";
  constexpr std::string_view kBadBoolean = "invalid boolean value ";
  constexpr std::string_view kBadValue = "invalid value ";
  const std::string_view message = outcome.message;
  if (message.starts_with(kBadSyntax)) {
    FUZZ_CHECK(message.substr(kBadSyntax.size()) == stopper);
  } else if (message.starts_with(kNotDefined)) {
    FUZZ_CHECK(message.substr(kNotDefined.size()) == name);
  } else if (message.starts_with(kNeedsArgument)) {
    FUZZ_CHECK(message.substr(kNeedsArgument.size()) == name);
  } else if (message.starts_with(kBadBoolean)) {
    FUZZ_CHECK(message.ends_with(" for -" + name + ": parse error"));
  } else if (message.starts_with(kBadValue)) {
    FUZZ_CHECK(message.ends_with(" for flag -" + name + ": parse error") ||
               message.ends_with(" for flag -" + name + ": value out of range"));
  } else {
    FUZZ_CHECK(!"an error message that follows none of the templates");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const testsupport::ArgumentVector argv(
      splitArguments(std::string_view(reinterpret_cast<const char*>(data), size)));
  const std::vector<std::string>& args = argv.strings();
  const std::string_view programName = argv.argc() > 0 ? argv.argv()[0] : "";

  testsupport::QuizTable table;
  quiz::OptionSet& options = table.options;

  const quiz::ArgList scanned = quiz::argumentsAfterProgramName(argv.argc(), argv.argv());
  FUZZ_CHECK(scanned.size() == (args.empty() ? 0 : args.size() - 1));
  const ScanOutcome outcome = options.scan(scanned);

  const Expectation expected =
      model(args.empty() ? args : std::vector<std::string>(args.begin() + 1, args.end()));
  // The kinds agree first: the shape checks find the stopping argument where the model stopped.
  FUZZ_CHECK(outcome.kind == expected.kind);
  checkOutcomeShape(outcome, scanned, options.tail(), expected);
  FUZZ_CHECK(outcome.message == expected.message);
  // Values set before a stop keep what they were given, so they match the model on every path.
  FUZZ_CHECK((Values{*table.word, *table.numb, *table.fork, table.svar}) == expected.values);
  if (outcome.completed())
    FUZZ_CHECK(options.tail().size() == scanned.size() - expected.tailStart);

  testsupport::CapturingSink errors;
  const int status = quiz::reportScanStop(outcome, options, programName, errors);
  std::vector<std::string> shown;
  if (outcome.kind == ScanOutcome::Kind::error)
    shown.push_back(expected.message + "\n");
  if (!outcome.completed()) {
    const std::vector<std::string> listing = testsupport::quizUsagePieces(programName);
    shown.insert(shown.end(), listing.begin(), listing.end());
  }
  FUZZ_CHECK(errors.pieces == shown);
  FUZZ_CHECK(status == (outcome.kind == ScanOutcome::Kind::error ? 2 : 0));
  return 0;
}
