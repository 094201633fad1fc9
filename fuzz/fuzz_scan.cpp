// Fuzzes argument scanning. The input is an argument vector: its NUL bytes end arguments, the
// first argument is the program name. The same four options as the program, and a fifth of a kind
// defined here, are declared in a fresh set; the arguments after the name are scanned, and the
// outcome, the option values, which options were set, the tail and the text shown for a help
// request or an error are compared with a model of the command-line rules kept separate from the
// scanner. Then the last argument, read as "name=text", is set by name, and the outcome and the
// values are compared with the model again. The same arguments are then given to a tree whose one
// command, "c", declares the same five options: before "c" the model reads the root's arguments
// (no options of its own), after it the command's as a set's.
//
// A program name whose first byte is below 0x40 chooses settings by its bits (Mode): options
// among positionals, aliases, declared positionals with or without a variadic one, a variadic
// one followed by a positional, required options, and values from the environment. With the
// environment, the rest of the name holds it: "name=value" items separated by 0x01 bytes give the
// variables F_<NAME>. Any other name scans with none, as the program does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "quiz/commands.hpp"
#include "quiz/convert.hpp"
#include "quiz/options.hpp"
#include "quiz/quote.hpp"
#include "quiz/settings.hpp"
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

// The settings an input asks for, one bit each.
struct Mode {
  bool among = false;        // options among positionals
  bool aliases = false;      // -w, -n and -h name -word, -numb and -fork
  bool positionals = false;  // FIRST (a string, required) and N (an integer, optional)
  bool required = false;     // -numb and -svar must be given
  bool variadic = false;     // with positionals: L..., levels (optional)
  bool trailing = false;     // without them: L... (levels, required) and LAST (an integer)
  bool environment = false;  // every option is read from F_<NAME> when no argument gives it

  bool any() const {
    return among || aliases || positionals || trailing || required || environment;
  }
};

Mode modeOf(std::string_view programName) {
  Mode mode;
  if (programName.empty() || static_cast<unsigned char>(programName[0]) >= 0x40)
    return mode;
  const unsigned bits = static_cast<unsigned char>(programName[0]);
  mode.among = (bits & 1U) != 0;
  mode.aliases = (bits & 2U) != 0;
  mode.positionals = (bits & 4U) != 0;
  mode.required = (bits & 8U) != 0;
  mode.variadic = mode.positionals && (bits & 16U) != 0;
  mode.trailing = !mode.positionals && (bits & 16U) != 0;
  mode.environment = (bits & 32U) != 0;
  return mode;
}

// The environment the set reads in a mode with it: made from the program name for each input.
std::map<std::string, std::string> environment;

const char* readEnvironment(const char* name) {
  const auto found = environment.find(name);
  return found == environment.end() ? nullptr : found->second.c_str();
}

// F_<NAME>=value for each "name=value" item after the program name's first byte; the last of
// a name counts.
std::map<std::string, std::string> environmentOf(std::string_view programName) {
  std::map<std::string, std::string> variables;
  if (programName.empty())
    return variables;
  programName.remove_prefix(1);
  while (!programName.empty()) {
    const std::string_view item = programName.substr(0, programName.find('\x01'));
    programName.remove_prefix(std::min(programName.size(), item.size() + 1));
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos)
      continue;
    std::string variable = "F_";
    for (const char byte : item.substr(0, equals))
      variable += byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
    variables[variable] = item.substr(equals + 1);
  }
  return variables;
}

// quiz's four options and the program-defined one; in a mode with settings, a set made with them.
struct FuzzTable : testsupport::QuizTable {
  int* level = options.declare<LevelKind>("level", 2, quiz::Usage("how hard"));
  std::string* first = nullptr;
  std::int64_t* n = nullptr;
  std::vector<int>* levels = nullptr;
  std::int64_t* last = nullptr;

  explicit FuzzTable(const Mode& mode) {
    if (!mode.any())
      return;
    // Settings are given at construction: the declarations are made again in a set with them.
    options = quiz::OptionSet(quiz::Settings{.optionsAmongPositionals = mode.among,
                                             .environmentPrefix = mode.environment ? "F_" : "",
                                             .environment = readEnvironment});
    word = options.declare<quiz::StringKind>("word", "foo", quiz::Usage("a string"));
    numb = options.declare<quiz::IntegerKind>("numb", 42, quiz::Usage("an int"));
    fork = options.declare<quiz::BooleanKind>("fork", false, quiz::Usage("a bool"));
    options.bind<quiz::StringKind>(svar, "svar", "bar", quiz::Usage("a string var"));
    level = options.declare<LevelKind>("level", 2, quiz::Usage("how hard"));
    if (mode.aliases) {
      options.addAlias("word", "w");
      options.addAlias("numb", "n");
      options.addAlias("fork", "h");
    }
    if (mode.required) {
      options.require("svar");
      options.require("numb");
    }
    if (mode.positionals) {
      first = options.declarePositional<quiz::StringKind>("FIRST", "", quiz::Usage("first"),
                                                          quiz::Presence::required);
      n = options.declarePositional<quiz::IntegerKind>("N", 5, quiz::Usage("n"),
                                                       quiz::Presence::optional);
    }
    if (mode.variadic)
      levels =
          options.declareVariadic<LevelKind>("L", quiz::Usage("levels"), quiz::Presence::optional);
    if (mode.trailing) {
      levels =
          options.declareVariadic<LevelKind>("L", quiz::Usage("levels"), quiz::Presence::required);
      last = options.declarePositional<quiz::IntegerKind>("LAST", 7, quiz::Usage("last"),
                                                          quiz::Presence::required);
    }
  }
};

struct Values {
  std::string word = "foo";
  std::int64_t numb = 42;
  bool fork = false;
  std::string svar = "bar";
  int level = 2;
  std::set<std::string> set;  // the names of the options given a value
  std::string first;          // the declared positionals, in a mode with them
  std::int64_t n = 5;
  std::vector<int> levels;
  std::int64_t last = 7;

  bool operator==(const Values&) const = default;
};

constexpr std::string_view kNames[] = {"fork", "level", "numb", "svar", "word"};

// What scanning should give: the outcome, the values afterwards, where the options ended (an
// index into the scanned arguments), the tail and, for a help request or an error, which
// argument the scan stopped at.
struct Expectation {
  ScanOutcome::Kind kind = ScanOutcome::Kind::completed;
  std::string message;
  Values values;
  std::size_t tailStart = 0;
  std::vector<std::string> tail;
  std::size_t stoppedAt = 0;
};

std::optional<int> levelOf(std::string_view text) {
  if (text == "low")
    return 1;
  if (text == "high")
    return 9;
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
    return text[0] - '0';
  return std::nullopt;
}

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
// A name as messages show it: as typed when it prints (its quoted form escapes nothing but
// quotes, backslashes and tabs), else quoted together with its dashes.
std::string shownName(std::string_view dashes, std::string_view name) {
  std::string plain = "\"";
  for (const char c : name) {
    if (c == '"' || c == '\\')
      plain.append(1, '\\').append(1, c);
    else if (c == '\t')
      plain.append("\\t");
    else
      plain.append(1, c);
  }
  plain.append("\"");
  const std::string whole = std::string(dashes).append(name);
  return quiz::quote(name) == plain ? whole : quiz::quote(whole);
}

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
    const std::optional<int> level = levelOf(text);
    if (!level)
      return refused("not a level");
    values.level = *level;
  } else {
    return "flag provided but not defined: " + shownName("-", name);
  }
  values.set.insert(name);
  return std::nullopt;
}

// The name an option is declared with, for a name given on the command line.
std::string declaredName(const std::string& given, const Mode& mode) {
  if (mode.aliases) {
    if (given == "w")
      return "word";
    if (given == "n")
      return "numb";
    if (given == "h")
      return "fork";
  }
  return given;
}

// Options that no argument gave take their variable's value, in declaration order; the first
// value refused is the error.
std::optional<std::string> readVariables(Values& values) {
  for (const std::string name : {"word", "numb", "fork", "svar", "level"}) {
    if (values.set.contains(name))
      continue;
    std::string variable = "F_" + name;
    std::transform(variable.begin(), variable.end(), variable.begin(),
                   [](char byte) { return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte; });
    const auto found = environment.find(variable);
    if (found == environment.end())
      continue;
    if (std::optional<std::string> message = assign(values, name, found->second)) {
      // The reason ends the scan's message; none of the reasons holds ": ".
      return (name == "fork" ? "invalid boolean value " : "invalid value ") +
             quiz::quote(found->second) + " for environment variable " + variable + " (flag -" +
             name + "): " + message->substr(message->rfind(": ") + 2);
    }
  }
  return std::nullopt;
}

// What the declared positionals make of the positional arguments, the environment, and the
// required options: an error message, or nothing.
std::optional<std::string> finish(Expectation& e, const std::vector<std::string>& positionals,
                                  const Mode& mode) {
  e.tail = positionals;
  if (mode.positionals) {
    e.tail.clear();
    if (positionals.empty())
      return "missing argument: FIRST";
    e.values.first = positionals[0];
    if (positionals.size() > 1) {
      const quiz::Converted<std::int64_t> number = quiz::parseInteger(positionals[1]);
      if (!number.ok()) {
        return "invalid value " + quiz::quote(positionals[1]) +
               " for argument N: " + std::string(quiz::reasonText(*number.failure));
      }
      e.values.n = number.value;
    }
    for (std::size_t i = 2; i < positionals.size(); ++i) {
      if (!mode.variadic)
        return "unexpected argument " + quiz::quote(positionals[i]);
      const std::optional<int> level = levelOf(positionals[i]);
      if (!level)
        return "invalid value " + quiz::quote(positionals[i]) + " for argument L: not a level";
      e.values.levels.push_back(*level);
      e.tail.push_back(positionals[i]);
    }
  }
  if (mode.trailing) {
    // LAST is the last argument; L... those before it, and at least one, so that with a single
    // argument L has it and LAST is missing.
    e.tail.clear();
    if (positionals.empty())
      return "missing argument: L";
    const std::size_t levelsEnd = std::max<std::size_t>(1, positionals.size() - 1);
    for (std::size_t i = 0; i < levelsEnd; ++i) {
      const std::optional<int> level = levelOf(positionals[i]);
      if (!level)
        return "invalid value " + quiz::quote(positionals[i]) + " for argument L: not a level";
      e.values.levels.push_back(*level);
      e.tail.push_back(positionals[i]);
    }
    if (positionals.size() == 1)
      return "missing argument: LAST";
    const quiz::Converted<std::int64_t> number = quiz::parseInteger(positionals.back());
    if (!number.ok()) {
      return "invalid value " + quiz::quote(positionals.back()) +
             " for argument LAST: " + std::string(quiz::reasonText(*number.failure));
    }
    e.values.last = number.value;
  }
  if (mode.environment) {
    if (std::optional<std::string> message = readVariables(e.values))
      return message;
  }
  if (mode.required) {
    for (const std::string name : {"numb", "svar"}) {
      if (!e.values.set.contains(name))
        return "flag required but not given: -" + name;
    }
  }
  return std::nullopt;
}

// The command-line rules, step by step as a user would read them.
Expectation model(const std::vector<std::string>& args, const Mode& mode) {
  Expectation e;
  std::vector<std::string> positionals;
  const auto stop = [&e](ScanOutcome::Kind kind, std::size_t at, std::string message) {
    e.kind = kind;
    e.stoppedAt = at;
    e.message = std::move(message);
    return e;
  };
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string& s = args[i];
    if (s.size() < 2 || s.front() != '-') {
      if (!mode.among)
        break;
      positionals.push_back(s);
      ++i;
      continue;
    }
    if (s == "--") {
      ++i;
      break;
    }
    std::string_view text = s;
    text.remove_prefix(s.starts_with("--") ? 2 : 1);
    if (text.starts_with('-') || text.starts_with('='))
      return stop(ScanOutcome::Kind::error, i, "bad flag syntax: " + shownName("", s));
    const std::size_t at = i++;

    const std::size_t equals = text.find('=', 1);
    const std::string given(text.substr(0, equals));
    const std::string name = declaredName(given, mode);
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
      return stop(ScanOutcome::Kind::error, at,
                  "flag provided but not defined: " + shownName("-", given));
    }
    if (std::optional<std::string> message = assign(e.values, name, *value))
      return stop(ScanOutcome::Kind::error, at, std::move(*message));
  }
  e.tailStart = i;
  positionals.insert(positionals.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (std::optional<std::string> message = finish(e, positionals, mode)) {
    e.kind = ScanOutcome::Kind::error;
    e.message = std::move(*message);
  }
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
  // The five message templates; each names the option as it was typed, quoted when it does not
  // print.
  constexpr std::string_view kBadSyntax = "bad flag syntax: ";
  constexpr std::string_view kNotDefined = "flag provided but not defined: ";
  constexpr std::string_view kNeedsArgument = "flag needs an argument: -";
  constexpr std::string_view kBadBoolean = "invalid boolean value ";
  constexpr std::string_view kBadValue = "invalid value ";
  const std::string_view message = outcome.message;
  if (message.starts_with(kBadSyntax)) {
    FUZZ_CHECK(message.substr(kBadSyntax.size()) == shownName("", stopper));
  } else if (message.starts_with(kNotDefined)) {
    FUZZ_CHECK(message.substr(kNotDefined.size()) == shownName("-", name));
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

// With settings, the listing follows the message line: its usage line, and one entry per option
// with its aliases.
void checkSettingsListing(const testsupport::CapturingSink& errors,
                          const std::vector<std::string>& shown, const Mode& mode,
                          std::string_view programName) {
  if (errors.pieces.empty()) {
    FUZZ_CHECK(shown.empty());
    return;
  }
  const std::size_t header = shown.size();
  FUZZ_CHECK(errors.pieces.size() > header);
  FUZZ_CHECK(std::equal(shown.begin(), shown.end(), errors.pieces.begin()));
  std::string usageLine = mode.positionals
                              ? "Usage: " + std::string(programName) + " [options] FIRST [N]" +
                                    (mode.variadic ? " [L...]\n" : "\n")
                              : "Usage of " + std::string(programName) + ":\n";
  if (mode.trailing)
    usageLine = "Usage: " + std::string(programName) + " [options] L... LAST\n";
  FUZZ_CHECK(errors.pieces[header] == usageLine);
  // The entries, after the message and the usage line, which may hold any text.
  std::string entries;
  for (std::size_t i = header + 1; i < errors.pieces.size(); ++i)
    entries += errors.pieces[i];
  FUZZ_CHECK(entries.find(mode.aliases ? "  -w, -word string\n" : "  -word string\n") !=
             std::string::npos);
  FUZZ_CHECK(entries.find(mode.aliases ? "  -h, -fork\n" : "  -fork\n") != std::string::npos);
  FUZZ_CHECK((entries.find("(required)") != std::string::npos) == mode.required);
}

// A tree of one command, "c", holding the five options as a set without settings declares them.
struct CommandTable {
  quiz::CommandTree tree{"prog"};
  quiz::OptionSet& options = tree.root().addCommand("c", "").options();
  std::string* word = options.declare<quiz::StringKind>("word", "foo", quiz::Usage("a string"));
  std::int64_t* numb = options.declare<quiz::IntegerKind>("numb", 42, quiz::Usage("an int"));
  bool* fork = options.declare<quiz::BooleanKind>("fork", false, quiz::Usage("a bool"));
  std::string svar = "unset";
  int* level = options.declare<LevelKind>("level", 2, quiz::Usage("how hard"));

  CommandTable() {
    options.bind<quiz::StringKind>(svar, "svar", "bar", quiz::Usage("a string var"));
  }

  Values values() const {
    Values current{*word, *numb, *fork, svar, *level, {}, "", 5, {}};
    for (std::string_view name : kNames) {
      if (options.wasSet(name))
        current.set.emplace(name);
    }
    return current;
  }
};

// The root's part of the rules: it declares no option, so its arguments up to the command are
// "--", a help name, or an error; then the command must be "c".
void checkCommandTree(const std::vector<std::string>& args) {
  CommandTable table;
  std::vector<const char*> pointers;
  for (const std::string& arg : args)
    pointers.push_back(arg.c_str());
  const quiz::CommandOutcome outcome = table.tree.scan(pointers);
  FUZZ_CHECK(outcome.command != nullptr);
  std::size_t i = 0;
  while (i < args.size() && args[i].size() >= 2 && args[i][0] == '-') {
    const std::string& s = args[i];
    if (s == "--") {
      ++i;
      break;
    }
    FUZZ_CHECK(outcome.path.empty());
    FUZZ_CHECK(table.values() == Values{});
    const std::string_view name = optionName(s);
    if (name.starts_with('-') || name.starts_with('=') || name.empty()) {
      FUZZ_CHECK(outcome.outcome.message == "bad flag syntax: " + shownName("", s));
    } else if (name == "h" || name == "help") {
      FUZZ_CHECK(outcome.outcome.kind == ScanOutcome::Kind::helpRequested);
    } else {
      FUZZ_CHECK(outcome.outcome.message ==
                 "flag provided but not defined: " + shownName("-", name));
    }
    return;
  }
  if (i == args.size() || args[i] != "c") {
    FUZZ_CHECK(outcome.outcome.kind == ScanOutcome::Kind::error);
    FUZZ_CHECK(outcome.path.empty());
    const std::string_view message = outcome.outcome.message;
    if (i == args.size()) {
      FUZZ_CHECK(message == "missing command (commands: c)");
    } else {
      FUZZ_CHECK(message.starts_with("unknown command " + quiz::quote(args[i])));
      FUZZ_CHECK(message.ends_with(" (commands: c)"));
    }
    return;
  }
  const Expectation expected =
      model(std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()),
            Mode{});
  FUZZ_CHECK(outcome.path == std::vector<std::string_view>{"c"});
  FUZZ_CHECK(outcome.outcome.kind == expected.kind);
  FUZZ_CHECK(outcome.outcome.message == expected.message);
  FUZZ_CHECK(table.values() == expected.values);
  if (outcome.completed()) {
    const quiz::ArgList tail = table.options.tail();
    FUZZ_CHECK(std::vector<std::string>(tail.begin(), tail.end()) == expected.tail);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const testsupport::ArgumentVector argv(
      splitArguments(std::string_view(reinterpret_cast<const char*>(data), size)));
  const std::vector<std::string>& args = argv.strings();
  const std::string_view programName = argv.argc() > 0 ? argv.argv()[0] : "";

  const Mode mode = modeOf(programName);
  environment =
      mode.environment ? environmentOf(programName) : std::map<std::string, std::string>{};
  FuzzTable table(mode);
  quiz::OptionSet& options = table.options;

  const quiz::ArgList scanned = quiz::argumentsAfterProgramName(argv.argc(), argv.argv());
  FUZZ_CHECK(scanned.size() == (args.empty() ? 0 : args.size() - 1));
  const ScanOutcome outcome = options.scan(scanned);

  const Expectation expected =
      model(args.empty() ? args : std::vector<std::string>(args.begin() + 1, args.end()), mode);
  // The kinds agree first: the shape checks find the stopping argument where the model stopped.
  FUZZ_CHECK(outcome.kind == expected.kind);
  if (!mode.any())
    checkOutcomeShape(outcome, scanned, options.tail(), expected);
  FUZZ_CHECK(outcome.message == expected.message);
  // Values set before a stop keep what they were given, so they match the model on every path.
  const auto current = [&] {
    Values values{*table.word, *table.numb, *table.fork, table.svar, *table.level,
                  {},          "",          5,           {},         7};
    for (std::string_view name : kNames) {
      if (options.wasSet(name))
        values.set.emplace(name);
    }
    if (mode.positionals) {
      values.first = *table.first;
      values.n = *table.n;
    }
    if (mode.variadic || mode.trailing)
      values.levels = *table.levels;
    if (mode.trailing)
      values.last = *table.last;
    return values;
  };
  FUZZ_CHECK(current() == expected.values);
  if (outcome.completed()) {
    FUZZ_CHECK(std::vector<std::string>(options.tail().begin(), options.tail().end()) ==
               expected.tail);
    if (!mode.any())
      FUZZ_CHECK(options.tail().size() == scanned.size() - expected.tailStart);
  }

  testsupport::CapturingSink errors;
  const int status = quiz::reportScanStop(outcome, options, programName, errors);
  std::vector<std::string> shown;
  if (outcome.kind == ScanOutcome::Kind::error)
    shown.push_back(expected.message + "\n");
  if (mode.any()) {
    checkSettingsListing(errors, shown, mode, programName);
  } else if (!outcome.completed()) {
    std::vector<std::string> listing = testsupport::quizUsagePieces(programName);
    // The program-defined option comes second in byte order, after the header and -fork.
    listing.insert(listing.begin() + 2, "  -level level\n    \thow hard (default 2)\n");
    shown.insert(shown.end(), listing.begin(), listing.end());
  }
  if (!mode.any())
    FUZZ_CHECK(errors.pieces == shown);
  FUZZ_CHECK(status == (outcome.kind == ScanOutcome::Kind::error ? 2 : 0));

  // Setting by name goes through the same conversions and messages as scanning.
  if (!args.empty()) {
    const std::string_view last = args.back();
    const std::size_t equals = last.find('=');
    const std::string given(last.substr(0, equals));
    const std::string name = declaredName(given, mode);
    const std::string text(equals == std::string_view::npos ? "" : last.substr(equals + 1));
    Values values = expected.values;
    // A name no option can have is refused as such; the others are set or not defined.
    const bool unspellable = given.empty() || given.starts_with('-');
    const std::optional<std::string> message =
        unspellable ? "bad flag name: " + quiz::quote(given) : assign(values, name, text);
    const ScanOutcome set = options.set(given, text);
    FUZZ_CHECK(set.kind == (message ? ScanOutcome::Kind::error : ScanOutcome::Kind::completed));
    FUZZ_CHECK(set.message == message.value_or(""));
    FUZZ_CHECK(current() == values);
    if (const std::optional<quiz::OptionInfo> info = options.lookup(given)) {
      FUZZ_CHECK(info->name == name);
      FUZZ_CHECK(info->wasSet == values.set.contains(name));
    }
  }

  if (!mode.any())
    checkCommandTree(args.empty() ? args : std::vector<std::string>(args.begin() + 1, args.end()));
  return 0;
}
