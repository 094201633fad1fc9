// Shell completion scripts, loaded into the real shells: what each one offers for partial
// command lines. Bash is driven through COMP_WORDS and COMP_CWORD and the function the script
// registers, zsh through a pseudo-terminal (zpty) in which the Tab key asks for completion,
// and fish through `complete -C`. The expected offers follow the scanner's rules, written out
// by hand for each line.
#include "quiz/presentation/completion.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/commands.hpp"
#include "quiz/commands/command_completion.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"
#include "tests/quiz/generator_fixtures.hpp"
#include "tests/support/run_program.hpp"

namespace quiz {

std::string_view shellName(Shell shell) {
  switch (shell) {
    case Shell::bash:
      return "bash";
    case Shell::zsh:
      return "zsh";
    case Shell::fish:
      return "fish";
  }
  return {};
}

// Names the shell in the test's name.
void PrintTo(Shell shell, std::ostream* out) {
  *out << shellName(shell);
}

namespace {

using testsupport::PathKind;
using testsupport::ScratchFolder;
using testsupport::WordKind;

constexpr std::string_view kProgram = "prog";

// The options the lines below are completed against.
OptionSet ordinaryOptions() {
  OptionSet options;
  options.declare("colour", std::string("red"), Usage("paint"), WordKind({"red", "green", "blue"}));
  options.declare("out", std::string(), Usage("where to write"), PathKind{});
  options.declare<IntegerKind>("max", 0, Usage("at most"));
  options.declare<StringKind>("name", "", Usage("who"));
  options.declare<BooleanKind>("verbose", false, Usage("say more"));
  return options;
}

std::vector<std::string> sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

// How the zsh drivers begin: an interactive zsh in a pseudo-terminal sources $QUIZ_INSIDE, and
// the line ($1) is typed, then Tab. The line is typed only once the shell has run the setup and
// printed what it computes (not the echo of what was typed): typed earlier, on a loaded machine,
// it could reach a line editor that was not yet ready for it.
constexpr std::string_view kZshTypesTheLine = R"(
zmodload zsh/zpty || exit 3
zpty shell zsh -f -i
zpty -w shell "source ${(q)QUIZ_INSIDE}; print QUIZ_\$((6 * 7))_READY"
local ready
zpty -r shell ready '*QUIZ_42_READY*' || exit 4
zpty -w -n shell "$1"$'\t'
)";

// Runs the shells on the script of an option set, in a folder holding alpha.txt, another.log
// and the folder beta.
class ShellDriver {
 public:
  explicit ShellDriver(const OptionSet& options)
      : ShellDriver([&](TextSink& sink, Shell shell) {
          return writeCompletion(sink, options, shell, kProgram);
        }) {}

  // Runs the scripts that `write` writes for each shell.
  template <typename Writer>
  explicit ShellDriver(const Writer& write) {
    folder_.write("work/alpha.txt", "");
    folder_.write("work/another.log", "");
    folder_.write("work/beta/inside", "");
    for (const Shell shell : {Shell::bash, Shell::zsh, Shell::fish}) {
      StringSink script;
      EXPECT_EQ(write(script, shell), std::nullopt);
      scripts_.push_back(script.take());
    }
    folder_.write("functions/_prog", scripts_[1]);  // where zsh autoloads it from
  }

  // Why `shell` cannot be run here, or nothing.
  static std::optional<std::string> absence(Shell shell) {
    const auto missing = [](std::string_view what) {
      return std::string(what) + " is not installed";
    };
    switch (shell) {
      case Shell::bash:
        if (!testsupport::toolFound(QUIZ_BASH_COMPLETION))
          return missing("bash-completion (/usr/share/bash-completion/bash_completion)");
        return testsupport::toolFound(QUIZ_BASH) ? std::nullopt : std::optional(missing("bash"));
      case Shell::zsh:
        return testsupport::toolFound(QUIZ_ZSH) ? std::nullopt : std::optional(missing("zsh"));
      case Shell::fish:
        return testsupport::toolFound(QUIZ_FISH) ? std::nullopt : std::optional(missing("fish"));
    }
    return std::nullopt;
  }

  // What the shell offers as the completed current word of `line`, sorted; a folder's trailing
  // "/" dropped, since bash leaves it to readline. Zsh loads the script by `source`, or from
  // $fpath as compinit finds it when `autoloaded`.
  std::vector<std::string> offers(Shell shell, const std::string& line, bool autoloaded = false) {
    switch (shell) {
      case Shell::bash:
        return withoutFolderSlash(bashOffers(line));
      case Shell::zsh:
        return withoutFolderSlash(zshOffers(line, autoloaded));
      case Shell::fish:
        return withoutFolderSlash(fishOffers(line));
    }
    return {};
  }

  const std::filesystem::path& folder() const { return folder_.path(); }

  // All that an interactive zsh writes to its terminal when `line` is typed and then Tab, which
  // lists the choices when they share no more than the line: the bytes as a terminal gets them.
  std::string zshScreen(const std::string& line) const {
    const std::string inside = folder_.write("screen.zsh", R"(
PROMPT='' RPROMPT=''
autoload -Uz compinit
compinit -u -D
bindkey '^I' complete-word
source "$QUIZ_SCRIPT"
)");
    // Zsh lists nothing while more keys wait, so the driver reads up to the listing's end, where
    // the line is written again, before it clears the line and runs a command whose output,
    // unlike its echo, holds "QUIZ_42_END".
    const std::string driver =
        folder_.write("screen_driver.zsh", std::string(kZshTypesTheLine) + R"(
local listing rest
zpty -r shell listing "*${(b)1}*${(b)1}*"
zpty -w -n shell $'\x15'
zpty -w shell 'print QUIZ_$((6 * 7))_END'
zpty -r shell rest '*QUIZ_42_END*'
zpty -d shell
print -rn -- "$listing$rest"
)");
    const std::string script = folder_.write("completion.zsh", scripts_[1]);
    const testsupport::RunResult result = run({QUIZ_TIMEOUT, "60", QUIZ_ZSH, "-f", driver, line},
                                              {"QUIZ_SCRIPT=" + script, "QUIZ_INSIDE=" + inside});
    EXPECT_NE(result.out.find("QUIZ_42_END"), std::string::npos) << "the listing did not end";
    return result.out;
  }

  // Variables the shells are run with besides their usual ones, "NAME=value".
  void addEnvironment(std::string variable) { environment_.push_back(std::move(variable)); }

  // Fish's answer for `line` as it gives it: a line per offer, its description after a tab.
  std::vector<std::string> fishAnswer(const std::string& line) const {
    const std::string script = folder_.write("completion.fish", scripts_[2]);
    const testsupport::RunResult result =
        run({QUIZ_FISH, "--no-config", "-c", "source $QUIZ_SCRIPT; complete -C $QUIZ_LINE"},
            {"QUIZ_SCRIPT=" + script, "QUIZ_LINE=" + line});
    return lines(result.out);
  }

 private:
  static std::vector<std::string> withoutFolderSlash(std::vector<std::string> offers) {
    for (std::string& offer : offers) {
      if (offer.size() > 1 && offer.back() == '/')
        offer.pop_back();
    }
    return sorted(std::move(offers));
  }

  testsupport::RunResult run(const std::vector<std::string>& argv,
                             std::vector<std::string> extraEnvironment) const {
    const std::string home = folder_.path().string();
    testsupport::RunOptions options;
    options.workingDirectory = (folder_.path() / "work").string();
    options.environment = {"HOME=" + home,
                           "XDG_CONFIG_HOME=" + home + "/config",
                           "XDG_DATA_HOME=" + home + "/data",
                           "XDG_CACHE_HOME=" + home + "/cache",
                           "PATH=/usr/local/bin:/usr/bin:/bin",
                           "TERM=dumb",
                           "LANG=C.UTF-8"};
    options.environment.insert(options.environment.end(), extraEnvironment.begin(),
                               extraEnvironment.end());
    options.environment.insert(options.environment.end(), environment_.begin(), environment_.end());
    testsupport::RunResult result = testsupport::runProgram(argv[0], argv, options);
    EXPECT_EQ(result.exitStatus, 0) << argv[0] << " failed; its errors:\n" << result.err;
    return result;
  }

  static std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
      result.emplace_back(text.substr(0, end));
      text.remove_prefix(end + 1);
    }
    return result;
  }

  // Two of bash's word-break characters (COMP_WORDBREAKS), which the lines below use.
  static bool isWordBreak(char byte) { return byte == '=' || byte == ':'; }

  // COMP_WORDS as bash fills it for a line whose quotes hold no blank: words split at blanks,
  // and each "=" or ":" a word of its own, except after a quote; an empty word when the line
  // ends in a blank.
  static std::vector<std::string> bashWords(std::string_view line) {
    std::vector<std::string> words;
    bool inWord = false;
    bool inQuote = false;
    for (const char byte : line) {
      inQuote = inQuote || byte == '\'' || byte == '"';
      if (inQuote && inWord && !isWordBreak(words.back().back())) {
        words.back() += byte;
      } else if (byte == ' ') {
        inWord = false;
      } else if (isWordBreak(byte) || !inWord || isWordBreak(words.back().back())) {
        words.emplace_back(1, byte);
        inWord = true;
      } else {
        words.back() += byte;
      }
    }
    if (!inWord)
      words.emplace_back();
    return words;
  }

  std::vector<std::string> bashOffers(const std::string& line) const {
    const std::string driver = folder_.write("drive.bash", R"(
source "$QUIZ_BASH_COMPLETION"
source "$QUIZ_SCRIPT"
COMP_LINE=$1
COMP_POINT=${#1}
current=$2
shift 2
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
registration=($(complete -p prog))
for ((i = 0; i < ${#registration[@]}; i++)); do
  [[ ${registration[i]} == -F ]] && function=${registration[i + 1]}
done
COMPREPLY=()
if [[ ${COMP_WORDS[0]} == prog ]]; then
  "$function" prog "$current" "${COMP_WORDS[COMP_CWORD - 1]}"
else
  _command_offset 1  # "sudo prog ...": as bash-completion hands the line on to prog's function
fi
for reply in "${COMPREPLY[@]}"; do
  printf '%s\n' "$reply"
done
)");
    const std::vector<std::string> words = bashWords(line);
    // The word readline completes and replaces, which bash passes as $2: the text after the
    // last blank or word-break character, so empty after a line's final "=" or ":", or after a
    // quote that is still open.
    const std::string& last = words.back();
    std::string current = !last.empty() && isWordBreak(last.back()) ? "" : last;
    if (const std::size_t quote = current.find_first_of("'\""); quote != std::string::npos)
      current.erase(0, quote + 1);
    std::vector<std::string> argv = {QUIZ_BASH, "--norc", "--noprofile", driver, line, current};
    argv.insert(argv.end(), words.begin(), words.end());
    const std::string script = folder_.write("completion.bash", scripts_[0]);
    const testsupport::RunResult result =
        run(argv,
            {"QUIZ_SCRIPT=" + script, std::string("QUIZ_BASH_COMPLETION=") + QUIZ_BASH_COMPLETION});
    // Bash replaces the word readline completes; what comes before it stays.
    const std::size_t wordStart = line.rfind(' ') + 1;
    const std::string kept = line.substr(wordStart, line.size() - wordStart - current.size());
    std::vector<std::string> offers = lines(result.out);
    for (std::string& offer : offers)
      offer = kept + offer;
    return offers;
  }

  std::vector<std::string> zshOffers(const std::string& line, bool autoloaded) const {
    // In the pseudo-terminal's shell: every match that completion would offer is printed
    // instead of shown, and the shell ends once completion has run.
    const std::string inside = folder_.write("inside.zsh", R"(
PROMPT='' RPROMPT=''
[[ $QUIZ_AUTOLOAD == 1 ]] && fpath=("$QUIZ_FUNCTIONS" $fpath)
autoload -Uz compinit
compinit -u -D
compadd() {
  if ((${@[(I)-[OAD]]})); then
    builtin compadd "$@"
    return
  fi
  local -a hits
  builtin compadd -O hits "$@"
  local hit
  for hit in $hits; do
    print -r -- "QUIZ_MATCH:$IPREFIX${hit//$'\n'/\\n}"
  done
  builtin compadd "$@"
}
quiz_end() {
  print -r -- QUIZ_END
  exit
}
comppostfuncs=(quiz_end)
bindkey '^I' complete-word
[[ $QUIZ_AUTOLOAD == 1 ]] || source "$QUIZ_SCRIPT"
)");
    const std::string driver = folder_.write("drive.zsh", std::string(kZshTypesTheLine) + R"(
local out
zpty -r shell out '*QUIZ_END*'
zpty -d shell
print -r -- "$out"
)");
    const std::string script = folder_.write("completion.zsh", scripts_[1]);
    const testsupport::RunResult result =
        run({QUIZ_TIMEOUT, "60", QUIZ_ZSH, "-f", driver, line},
            {"QUIZ_SCRIPT=" + script, "QUIZ_INSIDE=" + inside,
             "QUIZ_FUNCTIONS=" + (folder_.path() / "functions").string(),
             std::string("QUIZ_AUTOLOAD=") + (autoloaded ? "1" : "0")});
    EXPECT_NE(result.out.find("QUIZ_END"), std::string::npos) << "completion did not end";
    std::vector<std::string> offers;
    constexpr std::string_view kMark = "QUIZ_MATCH:";
    for (std::string shown : lines(result.out)) {
      std::erase(shown, '\r');
      if (const std::size_t at = shown.find(kMark); at != std::string::npos)
        offers.push_back(shown.substr(at + kMark.size()));
    }
    return offers;
  }

  std::vector<std::string> fishOffers(const std::string& line) const {
    std::vector<std::string> offers;
    for (const std::string& offer : fishAnswer(line))
      offers.push_back(offer.substr(0, offer.find('\t')));  // what follows a tab describes it
    return offers;
  }

  ScratchFolder folder_;
  std::vector<std::string> scripts_;  // bash, zsh, fish
  std::vector<std::string> environment_;
};

class CompletionInShell : public testing::TestWithParam<Shell> {
 protected:
  void SetUp() override {
    if (const std::optional<std::string> absent = ShellDriver::absence(GetParam()))
      GTEST_SKIP() << "cannot test the " << shellName(GetParam()) << " script: " << *absent;
  }
};

struct OfferCase {
  std::string line;
  std::vector<std::string> offered;
};

const std::vector<std::string> kAllFiles = {"alpha.txt", "another.log", "beta"};

// The options' names after a dash, the words of a choice and file names for a path after its
// option, nothing after an option that takes any text, and file names for the arguments after
// the options.
TEST_P(CompletionInShell, OffersWhatTheScannerWouldAcceptNext) {
  const std::vector<OfferCase> cases = {
      {"prog -", {"-colour", "-help", "-max", "-name", "-out", "-verbose"}},
      {"prog -c", {"-colour"}},
      {"prog --v", {"--verbose"}},
      {"prog -colour ", {"blue", "green", "red"}},
      {"prog -colour g", {"green"}},
      {"prog --colour g", {"green"}},
      {"prog -colour=b", {"-colour=blue"}},
      {"prog -colour=", {"-colour=blue", "-colour=green", "-colour=red"}},
      {"prog -colour -", {}},  // the next argument is the value, whatever it looks like
      {"prog -out ", kAllFiles},
      {"prog -out=a", {"-out=alpha.txt", "-out=another.log"}},
      {"prog -max ", {}},
      {"prog -name ", {}},
      {"prog -max 3 -c", {"-colour"}},
      {"prog -max=3 -c", {"-colour"}},
      {"prog -verbose ", kAllFiles},  // a boolean stands alone
      {"prog -verbose a", {"alpha.txt", "another.log"}},
      {"prog -undeclared -c", {"-colour"}},
      {"prog a", {"alpha.txt", "another.log"}},
      {"prog alpha.txt -", {}},  // options end at the first other argument
      {"prog -- -", {}},
      {"prog -- a", {"alpha.txt", "another.log"}},
  };
  ShellDriver driver(ordinaryOptions());
  for (const OfferCase& c : cases)
    EXPECT_EQ(driver.offers(GetParam(), c.line), sorted(c.offered)) << c.line;
}

// Aliases are offered like names; the version option is an option like any other; with options
// among positionals, options are offered after an argument too, until "--".
TEST_P(CompletionInShell, FollowsTheSettings) {
  OptionSet options(Settings{.optionsAmongPositionals = true, .version = "prog 1"});
  options.declare<BooleanKind>("ignore-case", false, Usage("alike"));
  options.addAlias("ignore-case", "i");
  options.declare("colour", std::string("red"), Usage("paint"), WordKind({"red", "green"}));
  options.addAlias("colour", "c");
  options.declarePositional<StringKind>("PATTERN", "", Usage("what"), Presence::required);
  options.declareVariadic<StringKind>("FILE", Usage("where"), Presence::optional);
  const std::vector<OfferCase> cases = {
      {"prog -", {"-c", "-colour", "-help", "-i", "-ignore-case", "-version"}},
      {"prog -c ", {"green", "red"}},
      {"prog -c=g", {"-c=green"}},
      {"prog -i -c", {"-c", "-colour"}},
      {"prog pattern -v", {"-version"}},
      {"prog pattern -c ", {"green", "red"}},
      {"prog pattern a", {"alpha.txt", "another.log"}},
      {"prog pattern -- -", {}},
  };
  ShellDriver driver(options);
  for (const OfferCase& c : cases)
    EXPECT_EQ(driver.offers(GetParam(), c.line), sorted(c.offered)) << c.line;
}

// With option files, "@path" is replaced by the file's arguments and the options go on after
// it, even where the first positional argument ends them; after "--", or as a value, it is an
// argument like any other.
TEST_P(CompletionInShell, OptionsGoOnAfterAnOptionFile) {
  OptionSet options(Settings{.optionFiles = true});
  options.declare<BooleanKind>("verbose", false, Usage("say more"));
  options.declare<StringKind>("name", "", Usage("who"));
  const std::vector<OfferCase> cases = {
      {"prog @alpha.txt -v", {"-verbose"}},       {"prog -verbose @alpha.txt -v", {"-verbose"}},
      {"prog -name @alpha.txt -v", {"-verbose"}}, {"prog -- @alpha.txt -v", {}},
      {"prog alpha.txt @another.log -v", {}},
  };
  ShellDriver driver(options);
  for (const OfferCase& c : cases)
    EXPECT_EQ(driver.offers(GetParam(), c.line), sorted(c.offered)) << c.line;
}

TEST_P(CompletionInShell, AnOptionNamedHelpReplacesTheHelpRequest) {
  OptionSet options;
  options.declare<StringKind>("help", "", Usage("topic"));
  options.declare<BooleanKind>("hush", false, Usage("quiet"));
  ShellDriver driver(options);
  EXPECT_EQ(driver.offers(GetParam(), "prog -h"), sorted({"-help", "-hush"}));
  EXPECT_EQ(driver.offers(GetParam(), "prog -help "), std::vector<std::string>{});
}

// An alias named "help" is the option's name like any other: offered once, and followed by the
// option's words, not read as the help request that stands alone.
TEST_P(CompletionInShell, AnAliasNamedHelpReplacesTheHelpRequest) {
  OptionSet options;
  options.declare("colour", std::string("red"), Usage("paint"), WordKind({"red", "green"}));
  options.addAlias("colour", "help");
  options.declare<BooleanKind>("hush", false, Usage("quiet"));
  ShellDriver driver(options);
  EXPECT_EQ(driver.offers(GetParam(), "prog -h"), sorted({"-help", "-hush"}));
  EXPECT_EQ(driver.offers(GetParam(), "prog -help "), sorted({"green", "red"}));
}

// Words that hold bash's word-break characters ("=", ":"), where bash splits the current word
// and readline replaces only the part after the last of them.
TEST_P(CompletionInShell, WordsWithWordBreakCharacters) {
  OptionSet options;
  options.declare("w", std::string(), Usage("u"), WordKind({"key:value", "a=b"}));
  const std::vector<OfferCase> cases = {
      {"prog -w key:", {"key:value"}},
      {"prog -w key:v", {"key:value"}},
      {"prog -w a=", {"a=b"}},
      {"prog -w=key:", {"-w=key:value"}},
  };
  ShellDriver driver(options);
  for (const OfferCase& c : cases)
    EXPECT_EQ(driver.offers(GetParam(), c.line), sorted(c.offered)) << c.line;
}

// Words and names that mean something to a shell are offered as they are (bash: quoted for its
// command line), and nothing in them runs: no file named "pwned" appears.
TEST_P(CompletionInShell, TextOfTheSetIsNeverCode) {
  const std::vector<std::string> words = {"two words",     "it's",        "$(touch pwned)",
                                          "`touch pwned`", "back\\slash", "semi;colon",
                                          "star*",         "dollar$HOME"};
  OptionSet options;
  options.declare("w", std::string(), Usage("it's $(touch pwned) `touch pwned` \\"),
                  WordKind(words));
  options.declare<BooleanKind>("x$(touch pwned)'\"", false, Usage("odd name"));
  ShellDriver driver(options);

  std::vector<std::string> expected = words;
  if (GetParam() == Shell::bash) {
    expected = {
        "two\\ words",  "it\\'s",  "\\$\\(touch\\ pwned\\)", "\\`touch\\ pwned\\`", "back\\\\slash",
        "semi\\;colon", "star\\*", "dollar\\$HOME"};
  }
  EXPECT_EQ(driver.offers(GetParam(), "prog -w "), sorted(expected));
  const std::string oddName =
      GetParam() == Shell::bash ? "-x\\$\\(touch\\ pwned\\)\\'\\\"" : "-x$(touch pwned)'\"";
  EXPECT_EQ(driver.offers(GetParam(), "prog -x"), std::vector<std::string>{oddName});
  EXPECT_FALSE(std::filesystem::exists(driver.folder() / "work" / "pwned"));
}

// A line feed or tab in a word may not be offered exactly by every shell, but it neither breaks
// the script nor the offers of other words.
TEST_P(CompletionInShell, ControlCharactersInWordsLeaveTheScriptWhole) {
  OptionSet options;
  options.declare("w", std::string(), Usage("two\nlines"),
                  WordKind({"new\nline", "tab\there", "plain"}));
  ShellDriver driver(options);
  EXPECT_EQ(driver.offers(GetParam(), "prog -w p"), std::vector<std::string>{"plain"});
  EXPECT_EQ(driver.offers(GetParam(), "prog -"), sorted({"-help", "-w"}));
}

// A small image converter in the GNU style: long names with short aliases, a file, a choice, two
// booleans, a value of any text, and the version and completion requests.
OptionSet gnuOptions(Settings settings) {
  settings.version = "prog 1";
  settings.completion = &writeCompletionFor;
  settings.style = Style::gnu;
  OptionSet options(settings);
  options.declare("output", std::string(), Usage("where to write"), PathKind{});
  options.addAlias("output", "o");
  options.declare("format", std::string("png"), Usage("output format"),
                  WordKind({"png", "jpeg", "webp"}));
  options.addAlias("format", "f");
  options.declare<BooleanKind>("verbose", false, Usage("say more"));
  options.addAlias("verbose", "v");
  options.declare<BooleanKind>("dry-run", false, Usage("change nothing"));
  options.addAlias("dry-run", "n");
  options.declare<StringKind>("max-size", "", Usage("largest output"));
  options.declareVariadic<StringKind>("INPUT", Usage("image"), Presence::required);
  return options;
}

const std::vector<std::string> kFormats = {"jpeg", "png", "webp"};

// The same words behind a prefix: "-f" and "png" give "-fpng".
std::vector<std::string> prefixed(std::string_view prefix, const std::vector<std::string>& texts) {
  std::vector<std::string> result;
  for (const std::string& text : texts)
    result.push_back(std::string(prefix) + text);
  return result;
}

// In the GNU style a one-byte name is offered as "-o", a longer one as "--output"; "--name=" and
// the word after "--name" or "-o" take the option's values, and so does the rest of a cluster
// after a short option that takes one ("-fw", "-vofile"); a cluster of options that stand alone
// is whole, and any short option may follow it; "--" ends the options, and options stand among
// the positional arguments.
TEST_P(CompletionInShell, FollowsTheGnuStyle) {
  const std::vector<std::string> longNames = {"--completion", "--dry-run",  "--format",
                                              "--help",       "--max-size", "--output",
                                              "--verbose",    "--version"};
  std::vector<std::string> allNames = longNames;
  allNames.insert(allNames.end(), {"-f", "-h", "-n", "-o", "-v"});
  const std::vector<std::string> shortNames = {"f", "h", "n", "o", "v"};
  std::vector<std::string> afterVn = prefixed("-vn", shortNames);
  afterVn.push_back("-vn");
  std::vector<std::string> afterV = prefixed("-v", shortNames);
  afterV.push_back("-v");
  const std::vector<OfferCase> cases = {
      {"prog -", allNames},
      {"prog --", longNames},
      {"prog --f", {"--format"}},
      {"prog --v", {"--verbose", "--version"}},
      {"prog --o", {"--output"}},
      // Values: after the long name, attached with "=", after the short name, attached to it.
      {"prog --format ", kFormats},
      {"prog --format j", {"jpeg"}},
      {"prog --format=", prefixed("--format=", kFormats)},
      {"prog --format=w", {"--format=webp"}},
      {"prog -f ", kFormats},
      {"prog -f p", {"png"}},
      {"prog -f", prefixed("-f", kFormats)},
      {"prog -fw", {"-fwebp"}},
      {"prog -vnf", prefixed("-vnf", kFormats)},
      {"prog -o ", kAllFiles},
      {"prog -o a", {"alpha.txt", "another.log"}},
      {"prog -oa", {"-oalpha.txt", "-oanother.log"}},
      {"prog --output=a", {"--output=alpha.txt", "--output=another.log"}},
      {"prog --output -", {}},  // the next argument is the value, whatever it looks like
      {"prog -f -", {}},
      {"prog --max-size ", {}},
      {"prog --max-size=", {}},
      {"prog -o x --max-size 5 --ver", {"--verbose", "--version"}},
      {"prog --completion=", prefixed("--completion=", {"bash", "fish", "zsh"})},
      {"prog --completion ", {"bash", "fish", "zsh"}},
      // Clusters: a short option that takes a value takes the rest, or the next argument.
      {"prog -vn", afterVn},
      {"prog -v", afterV},
      {"prog -vx", {}},  // no option -x: nothing that would be refused
      {"prog -vn -f ", kFormats},
      {"prog -vo ", kAllFiles},
      {"prog -vojpeg -f ", kFormats},
      {"prog -fpng -o ", kAllFiles},
      {"prog -fpng a", {"alpha.txt", "another.log"}},
      // Options that stand alone: the next argument is a positional one.
      {"prog -n ", kAllFiles},
      {"prog --dry-run ", kAllFiles},
      {"prog --dry-run=", {}},
      {"prog -vn a", {"alpha.txt", "another.log"}},
      // Options among the positional arguments, until "--".
      {"prog a", {"alpha.txt", "another.log"}},
      {"prog alpha.txt --v", {"--verbose", "--version"}},
      {"prog alpha.txt -f ", kFormats},
      {"prog alpha.txt - -o a", {"alpha.txt", "another.log"}},
      {"prog -- -", {}},
      {"prog -- --v", {}},
      {"prog -o -- --v", {"--verbose", "--version"}},  // "--" is -o's value
  };
  ShellDriver driver(gnuOptions({}));
  for (const OfferCase& c : cases)
    EXPECT_EQ(driver.offers(GetParam(), c.line), sorted(c.offered)) << c.line;
}

// Where the first positional argument ends the options: by the program's setting, or, when it
// leaves that to the environment, by POSIXLY_CORRECT. Set by the program to stand among them,
// they do whatever the environment says.
TEST_P(CompletionInShell, GnuOptionsEndAtTheFirstPositionalWhenAsked) {
  struct EndCase {
    std::string label;
    Settings settings;
    bool posixlyCorrect;
    bool optionsEnd;
  };
  const std::vector<EndCase> cases = {
      {"default", {}, false, false},
      {"setting", {.optionsEndAtFirstPositional = true}, false, true},
      {"environment", {}, true, true},
      {"among", {.optionsAmongPositionals = true}, true, false},
  };
  for (const EndCase& c : cases) {
    ShellDriver driver(gnuOptions(c.settings));
    if (c.posixlyCorrect)
      driver.addEnvironment("POSIXLY_CORRECT=1");
    const std::vector<std::string> options = {"--verbose", "--version"};
    EXPECT_EQ(driver.offers(GetParam(), "prog alpha.txt --ver"),
              c.optionsEnd ? std::vector<std::string>{} : options)
        << c.label;
    EXPECT_EQ(driver.offers(GetParam(), "prog -o alpha.txt --ver"), options) << c.label;
    EXPECT_EQ(driver.offers(GetParam(), "prog alpha.txt -f "), c.optionsEnd ? kAllFiles : kFormats)
        << c.label;
  }
}

// With abbreviations, a beginning of a long name that only one option's names share stands for
// it, as the program reads it; without them, it is no option, so the next argument is a
// positional one.
TEST_P(CompletionInShell, GnuAbbreviationsAreReadAsTheProgramReadsThem) {
  for (const bool abbreviations : {true, false}) {
    OptionSet options = gnuOptions({.abbreviations = abbreviations});
    options.declare("colour", std::string("red"), Usage("paint"), WordKind({"red", "green"}));
    options.addAlias("colour", "color");
    ShellDriver driver(options);
    const std::vector<std::string> colours = {"green", "red"};
    const std::vector<std::string> none;
    const std::vector<std::string> webp = {"--form=webp"};
    EXPECT_EQ(driver.offers(GetParam(), "prog --form "), abbreviations ? kFormats : kAllFiles);
    EXPECT_EQ(driver.offers(GetParam(), "prog --form=w"), abbreviations ? webp : none);
    EXPECT_EQ(driver.offers(GetParam(), "prog --max "), abbreviations ? none : kAllFiles);
    // Two aliases of one option share the beginning.
    EXPECT_EQ(driver.offers(GetParam(), "prog --colo "), abbreviations ? colours : kAllFiles);
    EXPECT_EQ(driver.offers(GetParam(), "prog --colour "), colours);
  }
}

// In the GNU style too, names and words that mean something to a shell are offered as they are
// (bash: quoted for its command line), after a long name, a short one and attached to it, and
// nothing in them runs.
TEST_P(CompletionInShell, GnuTextOfTheSetIsNeverCode) {
  const std::vector<std::string> words = {"two words",     "it's",        "$(touch pwned)",
                                          "`touch pwned`", "back\\slash", "semi;colon"};
  OptionSet options(Settings{.style = Style::gnu});
  options.declare("word", std::string(), Usage("it's $(touch pwned) `touch pwned` \\"),
                  WordKind(words));
  options.addAlias("word", "w");
  options.declare<BooleanKind>("x$(touch pwned)'\"", false, Usage("odd name"));
  options.declare<BooleanKind>("*", false, Usage("a star"));
  ShellDriver driver(options);

  std::vector<std::string> expected = words;
  if (GetParam() == Shell::bash) {
    expected = {"two\\ words",         "it\\'s",        "\\$\\(touch\\ pwned\\)",
                "\\`touch\\ pwned\\`", "back\\\\slash", "semi\\;colon"};
  }
  EXPECT_EQ(driver.offers(GetParam(), "prog -w "), sorted(expected));
  EXPECT_EQ(driver.offers(GetParam(), "prog --word "), sorted(expected));
  EXPECT_EQ(driver.offers(GetParam(), "prog -w"), sorted(prefixed("-w", expected)));
  const std::string oddName =
      GetParam() == Shell::bash ? "--x\\$\\(touch\\ pwned\\)\\'\\\"" : "--x$(touch pwned)'\"";
  EXPECT_EQ(driver.offers(GetParam(), "prog --x"), std::vector<std::string>{oddName});
  EXPECT_EQ(driver.offers(GetParam(), "prog -* -w "), sorted(expected));
  EXPECT_FALSE(std::filesystem::exists(driver.folder() / "work" / "pwned"));
}

// A tree's script writer for the driver.
auto treeScripts(const CommandTree& tree) {
  return [&tree](TextSink& sink, Shell shell) { return writeCommandCompletion(sink, tree, shell); };
}

// A small store in the GNU style: global options, a command with an alias, and a command with
// commands of its own.
struct StoreTree {
  explicit StoreTree(CommandSettings commandSettings)
      : tree("prog", Settings{.style = Style::gnu}, commandSettings) {
    tree.root().options().declare("db", std::string(), Usage("the store"), PathKind{});
    tree.root().options().declare<BooleanKind>("verbose", false, Usage("say more"));
    tree.root().options().addAlias("verbose", "v");
    Command& put = tree.root().addCommand("put", "store a value");
    put.addAlias("set");
    put.options().declare("format", std::string("text"), Usage("how"), WordKind({"json", "text"}));
    put.options().declarePositional<StringKind>("KEY", "", Usage("key"), Presence::required);
    Command& get = tree.root().addCommand("get", "print a value");
    get.options().declare<BooleanKind>("raw", false, Usage("as stored"));
    Command& remote = tree.root().addCommand("remote", "other stores");
    remote.addCommand("add", "add one")
        .options()
        .declare<BooleanKind>("fetch", false, Usage("fetch it"));
    remote.addCommand("remove", "remove one").addAlias("rm");
  }
  CommandTree tree;
};

// Where a command is due (after the root's options and their values, after "--") its names and
// aliases are offered; after it, its own options and values, and positional arguments as its set
// takes them; a command below a command is found the same way.
TEST_P(CompletionInShell, TreeOffersCommandsThenTheirOptions) {
  const std::vector<std::string> rootCommands = {"get", "put", "remote", "set"};
  const std::vector<OfferCase> cases = {
      {"prog ", rootCommands},
      {"prog p", {"put"}},
      {"prog r", {"remote"}},
      {"prog -", {"--db", "--help", "--verbose", "-h", "-v"}},
      {"prog --db ", kAllFiles},
      {"prog --db alpha.txt ", rootCommands},
      {"prog --db=alpha.txt -v ", rootCommands},
      {"prog -- ", rootCommands},
      {"prog put --f", {"--format"}},
      {"prog put --format ", {"json", "text"}},
      {"prog set --format=", {"--format=json", "--format=text"}},
      {"prog -v put -", {"--format", "--help", "-h"}},
      {"prog put a", {"alpha.txt", "another.log"}},
      {"prog get --", {"--help", "--raw"}},
      {"prog remote ", {"add", "remove", "rm"}},
      {"prog remote add --", {"--fetch", "--help"}},
      {"prog remote rm -", {"--help", "-h"}},
      {"prog nosuch -", {}},
      {"prog nosuch ", {}},
  };
  StoreTree store({});
  ShellDriver driver(treeScripts(store.tree));
  for (const OfferCase& c : cases)
    EXPECT_EQ(driver.offers(GetParam(), c.line), sorted(c.offered)) << c.line;
}

// With global options, a command's options include those of the commands above it; with the
// help command, "help" is offered where a command is due and is followed by command names.
TEST_P(CompletionInShell, TreeOffersGlobalOptionsAndTheHelpCommand) {
  const std::vector<OfferCase> cases = {
      {"prog ", {"get", "help", "put", "remote", "set"}},
      {"prog put --", {"--db", "--format", "--help", "--verbose"}},
      {"prog put --db ", kAllFiles},
      {"prog remote add -", {"--db", "--fetch", "--help", "--verbose", "-h", "-v"}},
      {"prog remote ", {"add", "help", "remove", "rm"}},
      {"prog help ", {"get", "put", "remote", "set"}},
      {"prog help remote ", {"add", "remove", "rm"}},
      {"prog help remote r", {"remove", "rm"}},
      {"prog help put ", {}},
      {"prog remote help ", {"add", "remove", "rm"}},
  };
  StoreTree store({.globalOptions = true, .helpCommand = true});
  ShellDriver driver(treeScripts(store.tree));
  for (const OfferCase& c : cases)
    EXPECT_EQ(driver.offers(GetParam(), c.line), sorted(c.offered)) << c.line;
}

// In the single-dash style too a command is due where the options end, and an option file
// leaves them going on.
TEST_P(CompletionInShell, TreeInTheSingleDashStyle) {
  CommandTree tree("prog", Settings{.optionFiles = true});
  tree.root().options().declare<StringKind>("name", "", Usage("who"));
  tree.root()
      .addCommand("build", "build it")
      .options()
      .declare("out", std::string(), Usage("where"), PathKind{});
  const std::vector<OfferCase> cases = {
      {"prog ", {"build"}},
      {"prog -name ", {}},
      {"prog -name build ", {"build"}},  // the first "build" is the value of -name
      {"prog @alpha.txt ", {"build"}},
      {"prog build -", {"-help", "-out"}},
      {"prog build -out ", kAllFiles},
  };
  ShellDriver driver(treeScripts(tree));
  for (const OfferCase& c : cases)
    EXPECT_EQ(driver.offers(GetParam(), c.line), sorted(c.offered)) << c.line;
}

// Command names and summaries that mean something to a shell or a terminal are offered as they
// are (bash: quoted for its command line), a command so named completes its own options, and
// nothing in them runs: no file named "pwned" appears.
TEST_P(CompletionInShell, TreeNamesAndSummariesAreNeverCode) {
  const std::vector<std::string> names = {"it's",  "$(touch${IFS}pwned)", "`touch${IFS}pwned`",
                                          "a\"b",  "back\\slash",         "star*",
                                          "$HOME", "caf\xc3\xa9",         "semi;colon"};
  CommandTree tree("prog", Settings{.style = Style::gnu},
                   CommandSettings{.globalOptions = false, .helpCommand = true});
  for (const std::string& name : names) {
    Command& command =
        tree.root().addCommand(name, "it's $(touch pwned) `touch pwned` \x1b[31m \\ \"");
    command.options().declare<BooleanKind>("only-" + std::to_string(&name - names.data()), false,
                                           Usage("one"));
  }
  ShellDriver driver(treeScripts(tree));

  std::vector<std::string> expected = names;
  if (GetParam() == Shell::bash) {
    expected = {"it\\'s",
                "\\$\\(touch\\$\\{IFS\\}pwned\\)",
                "\\`touch\\$\\{IFS\\}pwned\\`",
                "a\\\"b",
                "back\\\\slash",
                "star\\*",
                "\\$HOME",
                "caf\xc3\xa9",
                "semi\\;colon"};
  }
  EXPECT_EQ(driver.offers(GetParam(), "prog help "), sorted(expected));
  expected.push_back("help");
  EXPECT_EQ(driver.offers(GetParam(), "prog "), sorted(expected));
  // Typed as bash quotes them, or as they are where the shell leaves them so.
  EXPECT_EQ(driver.offers(GetParam(), "prog star\\* --o"), std::vector<std::string>{"--only-5"});
  EXPECT_EQ(driver.offers(GetParam(), "prog \\$HOME --o"), std::vector<std::string>{"--only-6"});
  EXPECT_EQ(driver.offers(GetParam(), "prog caf\xc3\xa9 --o"),
            std::vector<std::string>{"--only-7"});
  EXPECT_FALSE(std::filesystem::exists(driver.folder() / "work" / "pwned"));
}

INSTANTIATE_TEST_SUITE_P(Shells, CompletionInShell,
                         testing::Values(Shell::bash, Shell::zsh, Shell::fish),
                         [](const testing::TestParamInfo<Shell>& info) {
                           return std::string(shellName(info.param));
                         });

// The names a zsh listing shows beside their descriptions are cleaned as descriptions are: an
// option named with a terminal's escape sequence (one that sets the window title) reaches the
// terminal with its control characters as spaces, and the name still completes as it is.
TEST(CompletionInZsh, ListedNamesHoldNothingATerminalActsOn) {
  if (const std::optional<std::string> absent = ShellDriver::absence(Shell::zsh))
    GTEST_SKIP() << "cannot test the zsh script: " << *absent;
  for (const Style style : {Style::singleDash, Style::gnu}) {
    OptionSet options(Settings{.style = style});
    options.declare<BooleanKind>("x\x1b]0;PWNED\x07", false, Usage("odd name"));
    options.declare<BooleanKind>(
        "y\xe2\x80\xae"
        "z",
        false, Usage("reversed"));
    ShellDriver driver(options);
    const std::string dashes = style == Style::gnu ? "--" : "-";
    const std::string screen = driver.zshScreen("prog " + dashes);
    EXPECT_EQ(screen.find("\x1b]0;"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("\xe2\x80\xae"), std::string::npos) << screen;
    EXPECT_NE(screen.find(dashes + "x ]0;PWNED   -- odd name"), std::string::npos) << screen;
    EXPECT_NE(screen.find(dashes + "y z  -- reversed"), std::string::npos) << screen;
    EXPECT_EQ(driver.offers(Shell::zsh, "prog " + dashes + "x"),
              std::vector<std::string>{dashes + "x\x1b]0;PWNED\x07"});
  }
  // In the GNU style, the short options that may follow a cluster.
  OptionSet options(Settings{.style = Style::gnu});
  options.declare<BooleanKind>("v", false, Usage("verbose"));
  options.declare<BooleanKind>("\x0e", false, Usage("shift out"));
  ShellDriver driver(options);
  const std::string screen = driver.zshScreen("prog -v");
  EXPECT_EQ(screen.find('\x0e'), std::string::npos) << screen;
  EXPECT_NE(screen.find("-v   -- shift out"), std::string::npos) << screen;
}

// Installed as _prog in a folder of $fpath, the script is found by compinit and completes on
// its first use.
TEST(CompletionInZsh, AutoloadedFromFpath) {
  if (const std::optional<std::string> absent = ShellDriver::absence(Shell::zsh))
    GTEST_SKIP() << "cannot test the zsh script: " << *absent;
  ShellDriver driver(ordinaryOptions());
  EXPECT_EQ(driver.offers(Shell::zsh, "prog -colour=g", true),
            std::vector<std::string>{"-colour=green"});
}

// A tree's script too: the commands' functions are defined when compinit loads the file.
TEST(CompletionInZsh, TreeAutoloadedFromFpath) {
  if (const std::optional<std::string> absent = ShellDriver::absence(Shell::zsh))
    GTEST_SKIP() << "cannot test the zsh script: " << *absent;
  StoreTree store({});
  ShellDriver driver(treeScripts(store.tree));
  EXPECT_EQ(driver.offers(Shell::zsh, "prog remote r", true), sorted({"remove", "rm"}));
  EXPECT_EQ(driver.offers(Shell::zsh, "prog put --format=j", true),
            std::vector<std::string>{"--format=json"});
}

// A description is shown on the terminal: its control characters (C0, DEL and C1, which a
// terminal may act on) are shown as spaces, and a byte that is not UTF-8 as U+FFFD. Fish prints
// descriptions as the script gives them.
TEST(CompletionInFish, DescriptionsHoldNothingATerminalActsOn) {
  if (const std::optional<std::string> absent = ShellDriver::absence(Shell::fish))
    GTEST_SKIP() << "cannot test the fish script: " << *absent;
  OptionSet options;
  options.declare<BooleanKind>(
      "x", false, Usage("esc\x1b[1m del\x7f c1\xc2\x9b[1m bad\x9b[1m caf\xc3\xa9\nsecond line"));
  ShellDriver driver(options);
  EXPECT_EQ(driver.fishAnswer("prog -x"),
            std::vector<std::string>{"-x\tesc [1m del  c1 [1m bad\xef\xbf\xbd[1m caf\xc3\xa9"});
}

// A bidi control in a description would reorder the rest of the line the shell shows: each is a
// space, as a control character is.
TEST(CompletionInFish, DescriptionsReorderNothing) {
  if (const std::optional<std::string> absent = ShellDriver::absence(Shell::fish))
    GTEST_SKIP() << "cannot test the fish script: " << *absent;
  OptionSet options;
  options.declare<BooleanKind>("x", false,
                               Usage("a\xd8\x9c"
                                     "b\xe2\x80\x8e\xe2\x80\x8f"
                                     "c\xe2\x80\xaa"
                                     "d\xe2\x80\xae"
                                     "e\xe2\x81\xa6"
                                     "f\xe2\x81\xa9"
                                     "g"));
  ShellDriver driver(options);
  EXPECT_EQ(driver.fishAnswer("prog -x"), std::vector<std::string>{"-x\ta b  c d e f g"});
}

// A command's summary is shown as an option's description is: on one line, with nothing a
// terminal acts on.
TEST(CompletionInFish, CommandSummariesHoldNothingATerminalActsOn) {
  if (const std::optional<std::string> absent = ShellDriver::absence(Shell::fish))
    GTEST_SKIP() << "cannot test the fish script: " << *absent;
  CommandTree tree("prog", {}, CommandSettings{.helpCommand = true});
  Command& put =
      tree.root().addCommand("put", "esc\x1b[1m c1\xc2\x9b[1m bad\x9b caf\xc3\xa9\nnext");
  put.addAlias("p");
  ShellDriver driver(treeScripts(tree));
  const std::string shown = "esc [1m c1 [1m bad\xef\xbf\xbd caf\xc3\xa9";
  EXPECT_EQ(driver.fishAnswer("prog p"),
            (std::vector<std::string>{"p\t" + shown, "put\t" + shown}));
  EXPECT_EQ(driver.fishAnswer("prog help p"),
            (std::vector<std::string>{"p\t" + shown, "put\t" + shown}));
}

// Handed on by another command's completion ("sudo prog ..."), the function is given the last
// piece of COMP_WORDS as the word readline replaces, which after a final "=" or ":" is that
// character itself; readline still replaces only what follows it.
TEST(CompletionInBash, ThroughAnotherCommandsCompletion) {
  if (const std::optional<std::string> absent = ShellDriver::absence(Shell::bash))
    GTEST_SKIP() << "cannot test the bash script: " << *absent;
  OptionSet options;
  options.declare("w", std::string(), Usage("u"), WordKind({"key:value", "a=b"}));
  const std::vector<OfferCase> cases = {
      {"sudo prog -w=", {"-w=a=b", "-w=key:value"}},
      {"sudo prog -w key:", {"key:value"}},
      {"sudo prog -w=k", {"-w=key:value"}},
      {"sudo prog -", {"-help", "-w"}},
  };
  ShellDriver driver(options);
  for (const OfferCase& c : cases)
    EXPECT_EQ(driver.offers(Shell::bash, c.line), sorted(c.offered)) << c.line;
}

// Handed on by another command's completion, a tree's script finds the command as well.
TEST(CompletionInBash, TreeThroughAnotherCommandsCompletion) {
  if (const std::optional<std::string> absent = ShellDriver::absence(Shell::bash))
    GTEST_SKIP() << "cannot test the bash script: " << *absent;
  StoreTree store({});
  ShellDriver driver(treeScripts(store.tree));
  EXPECT_EQ(driver.offers(Shell::bash, "sudo prog put --format="),
            sorted({"--format=json", "--format=text"}));
  EXPECT_EQ(driver.offers(Shell::bash, "sudo prog --db alpha.txt g"),
            std::vector<std::string>{"get"});
}

// A value begun with a quote that is still open: readline completes the text after the quote
// and closes it, so bash offers words and file names quoted as that quote needs.
TEST(CompletionInBash, ValuesAfterAnOpenQuote) {
  if (const std::optional<std::string> absent = ShellDriver::absence(Shell::bash))
    GTEST_SKIP() << "cannot test the bash script: " << *absent;
  OptionSet options;
  options.declare("w", std::string(), Usage("u"), WordKind({"two words", "it's", "x$y`z\\\""}));
  options.declare("out", std::string(), Usage("where"), PathKind{});
  const std::vector<OfferCase> cases = {
      {"prog -w 'tw", {"'two words"}},
      {"prog -w 'it", {"'it'\\''s"}},
      {"prog -w \"x", {"\"x\\$y\\`z\\\\\\\""}},
      {"prog -w \"", {"\"two words", "\"it's", "\"x\\$y\\`z\\\\\\\""}},
      {"prog -w=\"tw", {"-w=\"two words"}},
      {"prog -out 'al", {"'alpha.txt"}},
      {"prog -out=\"a", {"-out=\"alpha.txt", "-out=\"another.log"}},
      {"prog 'a", {"'alpha.txt", "'another.log"}},
  };
  ShellDriver driver(options);
  for (const OfferCase& c : cases)
    EXPECT_EQ(driver.offers(Shell::bash, c.line), sorted(c.offered)) << c.line;
}

TEST(CompletionScript, NamesTheShellsByTheirCommands) {
  EXPECT_EQ(shellNamed("bash"), Shell::bash);
  EXPECT_EQ(shellNamed("zsh"), Shell::zsh);
  EXPECT_EQ(shellNamed("fish"), Shell::fish);
  EXPECT_EQ(shellNamed("sh"), std::nullopt);
  EXPECT_EQ(shellNamed("Bash"), std::nullopt);
}

// The root's completion option answers with the whole tree's script; a command's set has no
// such option of its own, global options or not; a shell without a script is an error.
TEST(CompletionScript, TreeAnswersTheRootsCompletionOption) {
  for (const bool globalOptions : {false, true}) {
    CommandTree tree(
        "prog", Settings{.style = Style::gnu},
        CommandSettings{.globalOptions = globalOptions, .completion = &writeCommandCompletionFor});
    tree.root().addCommand("put", "store").options().declare<BooleanKind>("x", false, Usage("x"));
    StringSink expected;
    ASSERT_EQ(writeCommandCompletion(expected, tree, Shell::zsh), std::nullopt);
    EXPECT_NE(expected.text().find("put"), std::string::npos);

    StringSink errors;
    StringSink help;
    const std::vector<const char*> zsh = {"--completion=zsh"};
    EXPECT_EQ(tree.run(zsh, errors, help), 0);
    EXPECT_EQ(help.text(), expected.text());
    EXPECT_EQ(errors.text(), "");

    StringSink refusedErrors;
    StringSink refusedHelp;
    const std::vector<const char*> inCommand = {"put", "--completion=zsh"};
    EXPECT_EQ(tree.run(inCommand, refusedErrors, refusedHelp), 2);
    EXPECT_EQ(refusedHelp.text(), "");
    EXPECT_NE(refusedErrors.text().find("--completion"), std::string::npos) << globalOptions;
  }
  CommandTree tree("prog", Settings{.style = Style::gnu},
                   CommandSettings{.completion = &writeCommandCompletionFor});
  tree.root().addCommand("put", "store");
  StringSink errors;
  StringSink help;
  const std::vector<const char*> sh = {"--completion", "sh"};
  EXPECT_EQ(tree.run(sh, errors, help), 2);
  EXPECT_EQ(help.text(), "");
  StringSink bad;
  EXPECT_EQ(writeCommandCompletionFor(bad, tree, "sh"),
            "no completion script for the shell \"sh\"");
  EXPECT_EQ(bad.text(), "");
}

// A tree whose program name is no plain command word gets no script.
TEST(CompletionScript, TreeRefusesAProgramNameNoScriptCanCarry) {
  CommandTree tree("my prog");
  tree.root().addCommand("put", "store");
  for (const Shell shell : {Shell::bash, Shell::zsh, Shell::fish}) {
    StringSink sink;
    EXPECT_EQ(writeCommandCompletion(sink, tree, shell),
              "program name \"my prog\" is not a plain command word (letters, digits and "
              "\"._+-\", not beginning with \"-\")");
    EXPECT_EQ(sink.text(), "");
  }
}

// What no script can carry is refused, and nothing is written.
TEST(CompletionScript, RefusesWhatNoScriptCanCarry) {
  struct Refused {
    std::string programName;
    std::string word;
    std::string reason;
  };
  const std::string plainCommand =
      " is not a plain command word (letters, digits and \"._+-\", not beginning with \"-\")";
  const std::vector<Refused> cases = {
      {"", "ok", "program name \"\"" + plainCommand},
      {"-prog", "ok", "program name \"-prog\"" + plainCommand},
      {"my prog", "ok", "program name \"my prog\"" + plainCommand},
      {"bin/prog", "ok", "program name \"bin/prog\"" + plainCommand},
      {"prog'", "ok", "program name \"prog'\"" + plainCommand},
      {"prog", std::string("a\0b", 3),
       "word \"a\\x00b\" of option -w holds a NUL byte, which no shell can pass"},
  };
  for (const Refused& c : cases) {
    OptionSet options;
    options.declare("w", std::string(), Usage("u"), WordKind({c.word}));
    for (const Shell shell : {Shell::bash, Shell::zsh, Shell::fish}) {
      StringSink sink;
      EXPECT_EQ(writeCompletion(sink, options, shell, c.programName), c.reason) << c.programName;
      EXPECT_EQ(sink.text(), "");
    }
  }
  OptionSet options;
  StringSink sink;
  EXPECT_EQ(writeCompletion(sink, options, Shell::bash, "g++-12.x_y"), std::nullopt);
}

}  // namespace
}  // namespace quiz
