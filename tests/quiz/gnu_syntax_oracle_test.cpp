// The GNU style's syntax checked against glibc's getopt_long, an independent implementation of
// the same conventions: the same options are declared in both, and each argument vector, chosen
// by hand or made at random from a small grammar, must give the same occurrences (option and
// value, in order) and the same remaining arguments, or be refused by both. Messages are not
// compared.
//
// Where the style differs from getopt_long on purpose, the random vectors hold no such argument:
// - an argument of one dash whose text up to any "=" is a declared long name (-output) is an
//   error here where an option may stand, while getopt_long reads it as a cluster (-o utput);
//   as the value of an option it is a value in both (a chosen vector);
// - a stand-alone long option with "=value" (--dry-run=true) takes the value here (boolean
//   spellings), while getopt_long refuses it;
// - -W is not special here (and the oracle's short options have no "W;", so it is not
//   special there either); no vector holds it.
// getopt_long also accepts any unique beginning of a long name; without Settings::abbreviations
// the oracle refuses an occurrence whose typed name is not the whole name, which is all that
// setting changes.
//
// With a command, the options are a tree's root's and global: `prog [options] run [options]`.
// The oracle reads the options before the command with "+" (they end at the first positional,
// which must be "run"), then those after it with the configuration's ordering, each time over the
// same options; quiz scans the tree, whose command takes the root's options after its name.
#include <getopt.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "quiz/commands.hpp"
#include "quiz/kinds.hpp"
#include "quiz/kinds/callback_kind.hpp"
#include "quiz/kinds/list_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/settings.hpp"

namespace quiz {
namespace {

// ---------------------------------------------------------------------------------------------
// The options, as both sides declare them.

struct DeclaredOption {
  std::string_view longName;  // empty: short only
  char shortName;             // 0: long only
  bool takesValue;
};

constexpr DeclaredOption kOptions[] = {
    {"all", 'a', false},   {"brief", 'b', false}, {"verbose", 'v', false}, {"output", 'o', true},
    {"number", 'n', true}, {"max-size", 0, true}, {"output-dir", 0, true}, {"dry-run", 0, false},
    {"debug", 0, false},   {"", 'x', false},      {"", 'I', true},
};
constexpr std::size_t kOptionCount = std::size(kOptions);

// The name an occurrence is recorded under: the long name, else the short one.
std::string canonical(const DeclaredOption& declared) {
  return declared.longName.empty() ? std::string(1, declared.shortName)
                                   : std::string(declared.longName);
}

// getopt_long's value for an option: its short name, else a code above every byte.
int codeOf(std::size_t index) {
  return kOptions[index].shortName != 0 ? kOptions[index].shortName : 256 + static_cast<int>(index);
}

// One occurrence: the option and its value; a stand-alone option's value is "true".
struct Seen {
  std::string option;
  std::string value;
  bool operator==(const Seen&) const = default;
};

// How the options end.
enum class Ordering {
  permute,         // among positionals
  endAtFirst,      // Settings::optionsEndAtFirstPositional
  posixlyCorrect,  // POSIXLY_CORRECT in the environment given through Settings::environment
};

struct Config {
  std::string label;
  Ordering ordering;
  bool abbreviations;
  bool command = false;  // the options are a tree's root's, and "run" is its command
};

void PrintTo(const Config& config, std::ostream* out) {
  *out << config.label;
}

// What one side made of a vector.
struct Result {
  enum class End { accepted, error, other };
  End end = End::accepted;
  std::string note;  // why it was refused, or what else ended it
  std::vector<Seen> seen;
  std::vector<std::string> rest;
  // Each option's final value, in the order of kOptions.
  std::vector<std::string> finals;
};

// ---------------------------------------------------------------------------------------------
// Texts for failure messages.

std::string escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string show(const std::vector<std::string>& texts) {
  std::string out = "{";
  for (std::size_t i = 0; i < texts.size(); ++i)
    out += (i == 0 ? "" : ", ") + escaped(texts[i]);
  return out + "}";
}

std::string show(const std::vector<Seen>& seen) {
  std::string out = "[";
  for (std::size_t i = 0; i < seen.size(); ++i)
    out += (i == 0 ? "" : ", ") + seen[i].option + "=" + escaped(seen[i].value);
  return out + "]";
}

std::string show(const Result& result) {
  switch (result.end) {
    case Result::End::error:
      return "error (" + result.note + ")";
    case Result::End::other:
      return "neither accepted nor an error (" + result.note + ")";
    case Result::End::accepted:
      break;
  }
  std::string finals;
  for (const std::string& text : result.finals)
    finals += (finals.empty() ? "" : " ") + text;
  return "accepted: occurrences " + show(result.seen) + ", remaining " + show(result.rest) +
         ", final values " + finals;
}

// ---------------------------------------------------------------------------------------------
// The final values, from the occurrences (the oracle's side) or from the set (quiz's).

std::optional<std::int64_t> decimal(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::string listText(const std::vector<std::string>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i)
    out += (i == 0 ? "" : ",") + escaped(values[i]);
  return out + "]";
}

std::vector<std::string> finalsFrom(const std::vector<Seen>& seen) {
  std::vector<std::string> finals;
  for (const DeclaredOption& declared : kOptions) {
    const std::string name = canonical(declared);
    std::vector<std::string> values;
    for (const Seen& occurrence : seen) {
      if (occurrence.option == name)
        values.push_back(occurrence.value);
    }
    std::string text;
    if (name == "verbose")
      text = std::to_string(values.size());
    else if (!declared.takesValue)
      text = values.empty() ? "false" : "true";
    else if (name == "number")
      text = values.empty() ? "0" : std::to_string(decimal(values.back()).value_or(-1));
    else if (name == "I")
      text = listText(values);
    else
      text = escaped(values.empty() ? std::string() : values.back());
    finals.push_back(name + "=" + text);
  }
  return finals;
}

// ---------------------------------------------------------------------------------------------
// The oracle: getopt_long, with "+" at the front of the short options when the first positional
// ends the options.

const std::vector<::option>& longOptions() {
  static const std::vector<::option> options = [] {
    std::vector<::option> made;
    for (std::size_t i = 0; i < kOptionCount; ++i) {
      if (!kOptions[i].longName.empty()) {
        made.push_back({kOptions[i].longName.data(),
                        kOptions[i].takesValue ? required_argument : no_argument, nullptr,
                        codeOf(i)});
      }
    }
    made.push_back({nullptr, 0, nullptr, 0});
    return made;
  }();
  return options;
}

std::string shortOptions(Ordering ordering) {
  std::string text = ordering == Ordering::permute ? "" : "+";
  for (const DeclaredOption& declared : kOptions) {
    if (declared.shortName != 0) {
      text += declared.shortName;
      if (declared.takesValue)
        text += ':';
    }
  }
  return text;  // "abvo:n:xI:", or with "+" before
}

// One getopt_long pass over `args` (args[0] stands for the program name), recording occurrences
// in `result`; gives the index of the first argument it left, or nothing when it refused one.
std::optional<std::size_t> getoptPass(std::vector<std::string> args, Ordering ordering,
                                      bool abbreviations, Result& result) {
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());
  const std::string optstring = shortOptions(ordering);

  optind = 0;  // glibc: start afresh
  opterr = 0;
  for (;;) {
    int longIndex = -1;
    const int code =
        getopt_long(argc, argv.data(), optstring.c_str(), longOptions().data(), &longIndex);
    if (code == -1)
      break;
    if (code == '?' || code == ':') {
      result.end = Result::End::error;
      result.note = "getopt_long refused it";
      return std::nullopt;
    }
    std::size_t index = 0;
    while (index < kOptionCount && codeOf(index) != code)
      ++index;
    if (index == kOptionCount) {
      result.end = Result::End::other;
      result.note = "getopt_long returned " + std::to_string(code);
      return std::nullopt;
    }
    const DeclaredOption& declared = kOptions[index];
    if (longIndex >= 0 && !abbreviations) {
      // The argument the long option was typed in: the one before its value when the value was
      // the next argument, else the last one read.
      const bool valueApart = declared.takesValue && optarg == argv[optind - 1];
      std::string_view typed = argv[optind - (valueApart ? 2 : 1)];
      typed.remove_prefix(2);
      typed = typed.substr(0, typed.find('='));
      if (typed != declared.longName) {
        result.end = Result::End::error;
        result.note = "abbreviated long name --" + std::string(typed);
        return std::nullopt;
      }
    }
    result.seen.push_back(
        {canonical(declared), declared.takesValue ? std::string(optarg) : "true"});
  }
  // getopt_long permutes argv itself: what it left is read from there.
  result.rest.assign(argv.begin() + optind, argv.begin() + argc);
  return static_cast<std::size_t>(optind);
}

Result runGetopt(const std::vector<std::string>& args, const Config& config) {
  std::vector<std::string> line = args;
  line.insert(line.begin(), "prog");
  Result result;
  if (config.command) {
    // The root's options end at the command, which must be "run".
    if (!getoptPass(line, Ordering::endAtFirst, config.abbreviations, result))
      return result;
    if (result.rest.empty() || result.rest.front() != "run") {
      result.end = Result::End::error;
      result.note = result.rest.empty() ? "no command" : "not the command: " + result.rest[0];
      return result;
    }
    line = std::move(result.rest);
    result.rest.clear();
  }
  if (!getoptPass(line, config.ordering, config.abbreviations, result))
    return result;
  // -n takes integers: the vectors give it plain decimal numbers or text that is none.
  for (const Seen& occurrence : result.seen) {
    if (occurrence.option == "number" && !decimal(occurrence.value)) {
      result.end = Result::End::error;
      result.note = "not an integer: " + escaped(occurrence.value);
      return result;
    }
  }
  result.finals = finalsFrom(result.seen);
  return result;
}

// ---------------------------------------------------------------------------------------------
// quiz: each occurrence recorded as its kind takes it.

template <typename K>
concept AssignsInPlace = requires(const K& kind, typename K::Value& value, std::string_view text,
                                  Occurrence occurrence) {
  kind.assign(value, text, occurrence);
};

// The kind K, recording each text it is given under the option's name.
template <OptionKind K>
class Logged : public K {
 public:
  Logged(std::string option, std::vector<Seen>& log, K kind = K())
      : K(std::move(kind)), option_(std::move(option)), log_(&log) {}

  Parsed<typename K::Value> parse(std::string_view text) const {
    if constexpr (!AssignsInPlace<K>)
      log_->push_back({option_, std::string(text)});
    return K::parse(text);
  }

  std::string_view assign(typename K::Value& value, std::string_view text,
                          Occurrence occurrence) const requires AssignsInPlace<K> {
    log_->push_back({option_, std::string(text)});
    return K::assign(value, text, occurrence);
  }

 private:
  std::string option_;
  std::vector<Seen>* log_;
};

const char* noVariables(const char*) {
  return nullptr;
}

const char* posixlyCorrect(const char* name) {
  return std::string_view(name) == "POSIXLY_CORRECT" ? "1" : nullptr;
}

Result runQuiz(const std::vector<std::string>& args, const Config& config) {
  const Settings settings{
      .environment = config.ordering == Ordering::posixlyCorrect ? posixlyCorrect : noVariables,
      .style = Style::gnu,
      .optionsEndAtFirstPositional = config.ordering == Ordering::endAtFirst,
      .abbreviations = config.abbreviations,
  };
  std::vector<Seen> log;
  CommandTree tree("prog", settings, {.globalOptions = true});
  OptionSet plain(settings);
  OptionSet& options = config.command ? tree.root().options() : plain;
  bool* all = options.declare("all", false, Usage("all"), Logged<BooleanKind>("all", log));
  options.addAlias("all", "a");
  bool* brief = options.declare("brief", false, Usage("brief"), Logged<BooleanKind>("brief", log));
  options.addAlias("brief", "b");
  std::int64_t* verbose = options.declare(
      "verbose", std::int64_t{0}, Usage("say more"),
      CallbackSwitchKind([&log](std::string_view text) -> std::optional<std::string> {
        log.push_back({"verbose", std::string(text)});
        return std::nullopt;
      }));
  options.addAlias("verbose", "v");
  std::string* output =
      options.declare("output", "", Usage("output"), Logged<StringKind>("output", log));
  options.addAlias("output", "o");
  std::int64_t* number = options.declare("number", std::int64_t{0}, Usage("number"),
                                         Logged<IntegerKind>("number", log));
  options.addAlias("number", "n");
  std::string* maxSize =
      options.declare("max-size", "", Usage("max size"), Logged<StringKind>("max-size", log));
  std::string* outputDir = options.declare("output-dir", "", Usage("output directory"),
                                           Logged<StringKind>("output-dir", log));
  bool* dryRun =
      options.declare("dry-run", false, Usage("dry run"), Logged<BooleanKind>("dry-run", log));
  bool* debug = options.declare("debug", false, Usage("debug"), Logged<BooleanKind>("debug", log));
  bool* x = options.declare("x", false, Usage("x"), Logged<BooleanKind>("x", log));
  std::vector<std::string>* include =
      options.declare("I", {}, Usage("include"), Logged<ListKind<StringKind>>("I", log));

  std::vector<const char*> pointers;
  for (const std::string& arg : args)
    pointers.push_back(arg.c_str());
  const ArgList scanned(pointers.data(), pointers.size());
  ScanOutcome outcome;
  ArgList tail;
  if (config.command) {
    tree.root().addCommand("run", "run");
    const CommandOutcome reached = tree.scan(scanned);
    outcome = reached.outcome;
    tail = reached.command->options().tail();
  } else {
    outcome = options.scan(scanned);
    tail = options.tail();
  }

  Result result;
  switch (outcome.kind) {
    case ScanOutcome::Kind::completed:
      break;
    case ScanOutcome::Kind::error:
      result.end = Result::End::error;
      result.note = outcome.message;
      return result;
    default:
      result.end = Result::End::other;
      result.note = "scan ended by a request: " + outcome.message;
      return result;
  }
  result.seen = std::move(log);
  for (const char* arg : tail)
    result.rest.emplace_back(arg);
  const auto truth = [](bool value) { return std::string(value ? "true" : "false"); };
  result.finals = {
      "all=" + truth(*all),
      "brief=" + truth(*brief),
      "verbose=" + std::to_string(*verbose),
      "output=" + escaped(*output),
      "number=" + std::to_string(*number),
      "max-size=" + escaped(*maxSize),
      "output-dir=" + escaped(*outputDir),
      "dry-run=" + truth(*dryRun),
      "debug=" + truth(*debug),
      "x=" + truth(*x),
      "I=" + listText(*include),
  };
  return result;
}

// ---------------------------------------------------------------------------------------------
// Comparing, and shrinking a vector on which the two differ.

// How the two differ on `args`, or nothing when they agree.
std::optional<std::string> difference(const std::vector<std::string>& args, const Config& config) {
  const Result expected = runGetopt(args, config);
  const Result actual = runQuiz(args, config);
  const bool agree = (expected.end == Result::End::error && actual.end == Result::End::error) ||
                     (expected.end == Result::End::accepted &&
                      actual.end == Result::End::accepted && expected.seen == actual.seen &&
                      expected.rest == actual.rest && expected.finals == actual.finals);
  if (agree)
    return std::nullopt;
  return "vector " + show(args) + "\n  getopt_long: " + show(expected) +
         "\n  quiz:        " + show(actual);
}

// A vector as short as dropping arguments one at a time makes it, on which the two still differ.
std::vector<std::string> minimised(std::vector<std::string> args, const Config& config) {
  for (bool shrunk = true; shrunk;) {
    shrunk = false;
    for (std::size_t i = 0; i < args.size() && !shrunk; ++i) {
      std::vector<std::string> fewer = args;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
      if (difference(fewer, config)) {
        args = std::move(fewer);
        shrunk = true;
      }
    }
  }
  return args;
}

// Whether the style treats `arg` apart from getopt_long on purpose when it stands where an
// option may: one dash and a declared long name (-output, -output=x).
bool singleDashLongName(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-' || arg[1] == '-')
    return false;
  const std::string_view name = arg.substr(1, arg.find('=') - 1);
  for (const DeclaredOption& declared : kOptions) {
    if (!declared.longName.empty() && declared.longName == name)
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Random vectors from a small grammar of arguments.

class VectorMaker {
 public:
  explicit VectorMaker(std::uint64_t seed) : random_(seed) {}

  std::vector<std::string> next() {
    std::vector<std::string> args;
    const std::size_t pieces = pick(8);
    for (std::size_t i = 0; i < pieces; ++i)
      addPiece(args);
    return args;
  }

 private:
  // Positional arguments; some look like values of options.
  static constexpr std::string_view kPlain[] = {"file", "x.txt", "a b", "", "-", "5", "=x", "a,b"};
  // What may follow an option that takes a value: anything, options and "--" included.
  static constexpr std::string_view kValues[] = {
      "file", "x.txt", "",           "=x",     "a=b",   "-",  "--", "-a",      "-vx",
      "-o",   "--all", "--output=y", "-ofile", "--zap", "-q", "-5", "--number"};
  static constexpr std::string_view kNumbers[] = {"-5", "42", "0", "-17", "7", "-0"};
  // Glued to a short option in a cluster.
  static constexpr std::string_view kAttached[] = {"file", "=x", "=",  "x=y", "-5", "5",
                                                   "42",   "--", "-a", "-",   "ab"};
  // Unknown options and bad syntax.
  static constexpr std::string_view kUnknown[] = {
      "--zap", "--outputs", "--verbosely", "--dry-runs", "---x", "--=x", "-q", "-aq", "-z"};

  std::size_t pick(std::size_t count) { return static_cast<std::size_t>(random_() % count); }

  template <std::size_t N>
  std::string pickFrom(const std::string_view (&texts)[N]) {
    return std::string(texts[pick(N)]);
  }

  std::string valueFor(std::string_view option) {
    if ((option == "n" || option == "number") && pick(10) < 7)
      return pickFrom(kNumbers);
    return pick(2) == 0 ? pickFrom(kValues) : pickFrom(kPlain);
  }

  void add(std::vector<std::string>& args, std::string arg) {
    if (!singleDashLongName(arg))
      args.push_back(std::move(arg));
  }

  void addPiece(std::vector<std::string>& args) {
    const std::size_t choice = pick(20);
    if (choice < 4) {
      add(args, pickFrom(kPlain));
    } else if (choice < 5) {
      add(args, "--");
    } else if (choice < 10) {
      addCluster(args);
    } else if (choice < 16) {
      addLong(args);
    } else if (choice < 17) {
      add(args, pickFrom(kUnknown));
    } else if (choice < 18) {
      add(args, pickFrom(kNumbers));
    } else {
      // A short option alone, its value in the next argument.
      static constexpr std::string_view kTaking[] = {"o", "n", "I"};
      const std::string option = pickFrom(kTaking);
      add(args, "-" + option);
      if (pick(6) != 0)
        add(args, valueFor(option));
    }
  }

  void addCluster(std::vector<std::string>& args) {
    static constexpr std::string_view kLetters = "aabbvvvxxonI";
    std::string cluster = "-";
    const std::size_t letters = 1 + pick(3);
    for (std::size_t i = 0; i < letters; ++i) {
      const char letter = pick(30) == 0 ? 'q' : kLetters[pick(kLetters.size())];
      cluster += letter;
      if (letter == 'o' || letter == 'n' || letter == 'I') {
        if (pick(2) == 0) {
          cluster += letter == 'n' && pick(2) == 0 ? pickFrom(kNumbers) : pickFrom(kAttached);
          add(args, cluster);
        } else {
          add(args, cluster);
          if (pick(6) != 0)
            add(args, valueFor(std::string(1, letter)));
        }
        return;
      }
    }
    add(args, cluster);
  }

  void addLong(std::vector<std::string>& args) {
    static constexpr std::size_t kLong[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const DeclaredOption& declared = kOptions[kLong[pick(std::size(kLong))]];
    std::string name(declared.longName);
    if (pick(5) < 2)
      name.resize(1 + pick(name.size()));  // a beginning, perhaps the whole name
    if (!declared.takesValue) {
      add(args, "--" + name);
    } else if (pick(2) == 0) {
      add(args, "--" + name + "=" + valueFor(declared.longName));
    } else {
      add(args, "--" + name);
      if (pick(6) != 0)
        add(args, valueFor(declared.longName));
    }
  }

  std::mt19937_64 random_;
};

// ---------------------------------------------------------------------------------------------
// The tests: every configuration against the chosen vectors and against random ones.

class GnuSyntaxAgainstGetoptLong : public testing::TestWithParam<Config> {
 protected:
  // getopt_long reads POSIXLY_CORRECT itself; the oracle is told by "+" instead.
  void SetUp() override {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the oracle is glibc's getopt_long (optind = 0 starts it afresh)";
#endif
    if (const char* value = std::getenv("POSIXLY_CORRECT")) {
      saved_ = value;
      unsetenv("POSIXLY_CORRECT");
    }
  }
  void TearDown() override {
    if (saved_)
      setenv("POSIXLY_CORRECT", saved_->c_str(), 1);
  }

  // Reports a difference on `args`, with the smallest vector that still shows one.
  void report(const std::vector<std::string>& args, std::string_view where) {
    const Config& config = GetParam();
    const std::vector<std::string> smallest = minimised(args, config);
    ADD_FAILURE() << "GNU style and getopt_long differ (" << config.label << ", " << where << ")\n"
                  << *difference(args, config) << "\nsmallest such vector:\n"
                  << *difference(smallest, config);
  }

 private:
  std::optional<std::string> saved_;
};

// Vectors at the edges of the grammar.
const std::vector<std::vector<std::string>> kChosen = {
    {},
    {"-a"},
    {"--all"},
    {"-vvv", "--verbose", "-v"},
    {"-abv", "-x"},
    {"-vofile"},
    {"-ofile", "-o", "file"},
    {"-o=x"},
    {"-o", "--"},
    {"-o", "-output"},
    {"-o", "-a"},
    {"--output", "--"},
    {"--output", "-number"},
    {"--output", "--all"},
    {"--output="},
    {"--output=a=b"},
    {"--max-size", "10k", "--max-size=20k"},
    {"--output-dir=d", "--output", "o"},
    {"-n", "-5"},
    {"-n-5"},
    {"-n5", "--number", "-17", "--number=42"},
    {"-n", "x"},
    {"--number="},
    {"-xI", "a", "-Ib", "--", "-Ic"},
    {"-I", "a,b", "-I", ""},
    {"-o"},
    {"--output"},
    {"-n"},
    {"-ab", "-o"},
    {"--dry-run", "--debug"},
    {"-"},
    {""},
    {"a", "-v", "b"},
    {"a", "-v", "b", "--", "-c", "--"},
    {"--", "-v"},
    {"-v", "--", "--", "x"},
    {"a", "--", "b"},
    {"a", "-o", "x", "b"},
    {"-", "-a", "", "-b"},
    {"-5"},
    {"-q"},
    {"-aq"},
    {"--zap"},
    {"--outputs=x"},
    {"---x"},
    {"--=x"},
    {"--"},
    {"--", "--"},
    {"-o", "x", "-", "--all"},
    // Beginnings of long names: ambiguous, unique, or whole names that begin others.
    {"--d"},
    {"--de"},
    {"--dr"},
    {"--out=x"},
    {"--output", "x"},
    {"--output-", "d"},
    {"--output-=d"},
    {"--verb", "--v", "--a"},
    {"--m", "5", "--nu=-5"},
    {"--b"},
};

// With a command, each vector is tried with "run" before it, and with "run" put in at the i-th
// place of the i-th vector (its end when it is shorter): before, among or after the options
// meant for the root, or after an option that takes it as its value.
std::vector<std::vector<std::string>> asTried(const std::vector<std::string>& args,
                                              const Config& config, std::size_t i) {
  if (!config.command)
    return {args};
  std::vector<std::string> first = args;
  first.insert(first.begin(), "run");
  std::vector<std::string> placed = args;
  placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(std::min(i % 5, args.size())), "run");
  return {first, placed, args};
}

TEST_P(GnuSyntaxAgainstGetoptLong, ChosenVectors) {
  for (std::size_t i = 0; i < kChosen.size(); ++i) {
    for (const std::vector<std::string>& args : asTried(kChosen[i], GetParam(), i)) {
      if (difference(args, GetParam()))
        report(args, "chosen vector " + std::to_string(i));
    }
  }
}

TEST_P(GnuSyntaxAgainstGetoptLong, RandomVectors) {
  constexpr std::uint64_t kSeed = 0x6e75'5f67'6574'6f70;
  constexpr int kVectors = 2000;
  constexpr int kReported = 5;  // differences shown in full; the rest are only counted
  const Config& config = GetParam();
  const std::uint64_t seed = kSeed + static_cast<std::uint64_t>(config.ordering) * 2 +
                             (config.abbreviations ? 1 : 0) + (config.command ? 8 : 0);
  VectorMaker maker(seed);
  int differing = 0;
  for (int i = 0; i < kVectors; ++i) {
    for (const std::vector<std::string>& args :
         asTried(maker.next(), config, static_cast<std::size_t>(i))) {
      if (!difference(args, config))
        continue;
      if (++differing <= kReported)
        report(args, "seed " + std::to_string(seed) + ", vector " + std::to_string(i));
    }
  }
  EXPECT_EQ(differing, 0) << "vectors on which they differ, of " << kVectors << " made from seed "
                          << seed;
}

const Config kConfigs[] = {
    {"AmongPositionals", Ordering::permute, false},
    {"AmongPositionalsAbbreviated", Ordering::permute, true},
    {"EndAtFirstPositional", Ordering::endAtFirst, false},
    {"EndAtFirstPositionalAbbreviated", Ordering::endAtFirst, true},
    {"PosixlyCorrect", Ordering::posixlyCorrect, false},
    {"PosixlyCorrectAbbreviated", Ordering::posixlyCorrect, true},
    {"CommandAmongPositionals", Ordering::permute, false, true},
    {"CommandAbbreviated", Ordering::permute, true, true},
    {"CommandEndAtFirstPositional", Ordering::endAtFirst, false, true},
    {"CommandPosixlyCorrect", Ordering::posixlyCorrect, false, true},
};

INSTANTIATE_TEST_SUITE_P(Configurations, GnuSyntaxAgainstGetoptLong, testing::ValuesIn(kConfigs),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace quiz
