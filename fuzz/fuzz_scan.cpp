// Fuzzes argument scanning. The input is an argument vector: its NUL bytes end arguments, the
// first argument is the program name. The same four options as the program, and a fifth of a kind
// defined here, are declared in a fresh set; the arguments after the name are scanned, and the
// outcome, the option values, which options were set, the tail and the text shown for a help
// request or an error are compared with a model of the command-line rules kept separate from the
// scanner. Then the last argument, read as "name=text", is set by name, and the outcome and the
// values are compared with the model again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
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

// A kind of the program's own, as a program would write it: a level from 0 to 9, or one of the
// words "low" (1) and "high" (9). Its refusals carry a reason of its own.
struct LevelKind : quiz::KindDefaults {
  using Value = int;
  static constexpr std::string_view name = "level";

  quiz::Parsed<int> parse(std::string_view text) const {
    if (text == "low")
      return {1, {}};
    if (text == "high")
      return {9, {}};
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
      return {text[0] - '0', {}};
    return quiz::Parsed<int>::failed("not a level");
  }
  std::string format(int value) const { return std::to_string(value); }
  bool isZero(int value) const { return value == 0; }
};

// quiz's four options and the program-defined one.
struct FuzzTable : testsupport::QuizTable {
  int* level = options.declare<LevelKind>("level", 2, quiz::Usage("how hard"));
};

struct Values {
  std::string word = "foo";
  std::int64_t numb = 42;
  bool fork = false;
  std::string svar = "bar";
  int level = 2;
  std::set<std::string> set;  // the names of the options given a value

  bool operator==(const Values&) const = default;
};

constexpr std::string_view kNames[] = {"fork", "level", "numb", "svar", "word"};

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

// Gives option `name` the value `text` as the rules say; the error message when the text is
// refused or no such option exists.
std::optional<std::string> assign(Values& values, const std::string& name,
                                  const std::string& text) {
  const auto refused = [&](std::string_view reason) {
    return "invalid value " + quiz::quote(text) + " for flag -" + name + ": " + std::string(reason);
  };
  if (name == "fork") {
    const std::optional<bool> truth = truthOf(text);
    if (!truth)
      return "invalid boolean value " + quiz::quote(text) + " for -fork: parse error";
    values.fork = *truth;
  } else if (name == "word") {
    values.word = text;
  } else if (name == "svar") {
    values.svar = text;
  } else if (name == "numb") {
    const quiz::Converted<std::int64_t> number = quiz::parseInteger(text);
    if (!number.ok())
      return refused(quiz::reasonText(*number.failure));
    values.numb = number.value;
  } else if (name == "level") {
    if (text == "low") {
      values.level = 1;
    } else if (text == "high") {
      values.level = 9;
    } else if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
      values.level = text[0] - '0';
    } else {
      return refused("not a level");
    }
  } else {
    return "flag provided but not defined: -" + name;
  }
  values.set.insert(name);
  return std::nullopt;
}

// set(name, text): as assign, but a name that no option can have is refused as such.
std::optional<std::string> setByName(Values& values, const std::string& name,
                                     const std::string& text) {
  if (name.empty() || name[0] == '-' ||
      name.find_first_of(std::string_view("=\0", 2)) != std::string::npos)
    return "bad flag name: " + quiz::quote(name);
  return assign(values, name, text);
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
      if (!value)
        value = "true";  // alone, it never takes the next argument
    } else if (name == "word" || name == "numb" || name == "svar" || name == "level") {
      if (!value) {
        if (i == args.size())
          return stop(ScanOutcome::Kind::error, at, "flag needs an argument: -" + name);
        value = args[i++];
      }
    } else if (name == "help" || name == "h") {
      return stop(ScanOutcome::Kind::helpRequested, at, "");
    } else {
      return stop(ScanOutcome::Kind::error, at, "flag provided but not defined: -" + name);
    }
    if (std::optional<std::string> message = assign(e.values, name, *value))
      return stop(ScanOutcome::Kind::error, at, std::move(*message));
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
               message.ends_with(" for flag -" + name + ": value out of range") ||
               (name == "level" && message.ends_with(" for flag -level: not a level")));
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

  FuzzTable table;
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
  const auto current = [&] {
    Values values{*table.word, *table.numb, *table.fork, table.svar, *table.level, {}};
    for (std::string_view name : kNames) {
      if (options.wasSet(name))
        values.set.emplace(name);
    }
    return values;
  };
  FUZZ_CHECK(current() == expected.values);
  if (outcome.completed())
    FUZZ_CHECK(options.tail().size() == scanned.size() - expected.tailStart);

  testsupport::CapturingSink errors;
  const int status = quiz::reportScanStop(outcome, options, programName, errors);
  std::vector<std::string> shown;
  if (outcome.kind == ScanOutcome::Kind::error)
    shown.push_back(expected.message + "\n");
  if (!outcome.completed()) {
    std::vector<std::string> listing = testsupport::quizUsagePieces(programName);
    // The program-defined option comes second in byte order, after the header and -fork.
    listing.insert(listing.begin() + 2, "  -level level\n    \thow hard (default 2)\n");
    shown.insert(shown.end(), listing.begin(), listing.end());
  }
  FUZZ_CHECK(errors.pieces == shown);
  FUZZ_CHECK(status == (outcome.kind == ScanOutcome::Kind::error ? 2 : 0));

  // Setting by name goes through the same conversions and messages as scanning.
  if (!args.empty()) {
    const std::string_view last = args.back();
    const std::size_t equals = last.find('=');
    const std::string name(last.substr(0, equals));
    const std::string text(equals == std::string_view::npos ? "" : last.substr(equals + 1));
    Values values = expected.values;
    const std::optional<std::string> message = setByName(values, name, text);
    const ScanOutcome set = options.set(name, text);
    FUZZ_CHECK(set.kind == (message ? ScanOutcome::Kind::error : ScanOutcome::Kind::completed));
    FUZZ_CHECK(set.message == message.value_or(""));
    FUZZ_CHECK(current() == values);
    if (const std::optional<quiz::OptionInfo> info = options.lookup(name))
      FUZZ_CHECK(info->wasSet == values.set.contains(name));
  }
  return 0;
}
