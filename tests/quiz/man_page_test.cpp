// The manual page: checked by mandoc's lint, and rendered by groff into the text a reader sees,
// which is compared with the expected text, and in which every text of the program must appear
// as it was given, whatever roff would have made of it.
#include "quiz/presentation/man_page.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/commands.hpp"
#include "quiz/commands/command_man_page.hpp"
#include "quiz/kinds/bounded_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"
#include "tests/quiz/generator_fixtures.hpp"
#include "tests/support/run_program.hpp"

namespace quiz {
namespace {

using testsupport::PathKind;
using testsupport::ScratchFolder;
using testsupport::WordKind;

constexpr std::array<ExitStatusText, 2> kStatuses{
    {{0, "The lines were printed."}, {2, "The command line was wrong."}}};

const ManPageTexts kTexts{.programName = "prog",
                          .section = "1",
                          .date = "2025-01-31",
                          .version = "2.1",
                          .summary = "print lines in colour",
                          .operands = "[file ...]",
                          .description =
                              "prog prints the lines of each file.\n"
                              "It marks them in colour.\n"
                              "\n"
                              "A second paragraph.",
                          .exitStatuses = kStatuses};

OptionSet ordinaryOptions() {
  OptionSet options;
  options.declare("colour", std::string("red"), Usage("paint the lines"),
                  WordKind({"red", "green"}));
  options.declare("out", std::string(), Usage("write to this file"), PathKind{});
  options.declare<IntegerKind>("max", 10, Usage("at most this many lines"));
  options.declare<StringKind>("name", "anon", Usage("who is asking"));
  options.declare<BooleanKind>("verbose", false, Usage("say more"));
  return options;
}

std::string page(const OptionSet& options, const ManPageTexts& texts) {
  StringSink sink;
  writeManPage(sink, options, texts);
  return sink.take();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The words of a text with every run of blanks and line feeds made one space: how filled text
// reads whatever its line breaks.
std::string words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string result;
  for (std::string word; in >> word;)
    result.append(result.empty() ? "" : " ").append(word);
  return result;
}

class ManPageTools : public testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::toolFound(QUIZ_MANDOC))
      GTEST_SKIP() << "cannot check the manual page: mandoc is not installed";
    if (!testsupport::toolFound(QUIZ_GROFF))
      GTEST_SKIP() << "cannot render the manual page: groff is not installed";
  }

  testsupport::RunResult run(std::vector<std::string> argv, const std::string& text) {
    argv.push_back(folder_.write("page.1", text));
    testsupport::RunOptions options;
    options.environment = {"LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    return testsupport::runProgram(argv[0], argv, options);
  }

  // What mandoc finds wrong with the page, at the level of warnings and above: nothing.
  void expectLintClean(const std::string& text) {
    const testsupport::RunResult lint = run({QUIZ_MANDOC, "-Tlint", "-W", "warning"}, text);
    EXPECT_EQ(lint.exitStatus, 0);
    EXPECT_EQ(lint.out + lint.err, "") << text;
  }

  // The page as a reader sees it, without bold or underlining: at 80 columns, or so wide that
  // no line is broken, and so no word hyphenated.
  std::string rendered(const std::string& text, bool wide = false) {
    const testsupport::RunResult groff =
        run({QUIZ_GROFF, "-man", "-Tutf8", wide ? "-rLL=2000n" : "-rLL=80n", "-P-cbou"}, text);
    EXPECT_EQ(groff.exitStatus, 0);
    EXPECT_EQ(groff.err, "");
    return groff.out;
  }

  ScratchFolder folder_;
};

TEST_F(ManPageTools, OrdinaryPageIsCleanAndReadsAsExpected) {
  const std::string text = page(ordinaryOptions(), kTexts);
  expectLintClean(text);
  EXPECT_EQ(rendered(text), readFile(QUIZ_EXPECTED_DIR "/man_page.ordinary.txt"));
}

// Lines that roff would take as requests, escapes, quotes, typographic characters, text beyond
// ASCII and bytes that are not text: each program text is printed as given, the bytes that are
// not text and the control characters (C0 and C1) as the replacement character, and nothing
// else is added or lost.
TEST_F(ManPageTools, EveryTextIsPrintedAsGiven) {
  const std::string hostile =
      ".TH injected\n'br quoted \\fBnot bold\\fR back\\slash a-b \"q\" `^~' caf\xc3\xa9";
  const std::string shownHostile =
      ".TH injected 'br quoted \\fBnot bold\\fR back\\slash a-b \"q\" `^~' caf\xc3\xa9";
  OptionSet options;
  options.declare("w", std::string("x"), Usage(hostile), WordKind({"x", "a-b'c"}));
  options.declare<StringKind>("dot.name", ".\\\"", Usage(".start"));
  const std::string description =
      hostile + "\n\nbad byte \xff control \x01 C1 control \xc2\x9b tab\tend";
  const ManPageTexts texts{.programName = "prog",
                           .date = "2025-01-31",
                           .version = "1 \"beta\"",
                           .summary = hostile,
                           .operands = hostile,
                           .description = description,
                           .exitStatuses = {}};
  const std::string text = page(options, texts);
  expectLintClean(text);
  const std::string shown = words(rendered(text, true));
  for (const std::string& expected : std::vector<std::string>{
           "prog - " + shownHostile, "prog [option ...] " + shownHostile,
           "DESCRIPTION " + shownHostile +
               " bad byte \xef\xbf\xbd control \xef\xbf\xbd C1 control \xef\xbf\xbd tab end",
           "-w word " + shownHostile + " One of: x, a-b'c. Default: x.",
           "-dot.name string .start Default: \".\\\\\\\"\".", "prog 1 \"beta\" 2025-01-31"}) {
    EXPECT_NE(shown.find(words(expected)), std::string::npos) << expected << "\nin:\n" << shown;
  }
}

// A bidi control would reorder the rest of its line as the page is read: each is printed as the
// replacement character, in running text, in an option's text and in a macro's argument.
TEST_F(ManPageTools, BidiControlsReorderNothing) {
  const std::string controls =
      "\xd8\x9c \xe2\x80\x8e \xe2\x80\x8f \xe2\x80\xaa \xe2\x80\xab \xe2\x80\xac "
      "\xe2\x80\xad \xe2\x80\xae \xe2\x81\xa6 \xe2\x81\xa7 \xe2\x81\xa8 \xe2\x81\xa9";
  std::string replaced;
  for (int i = 0; i < 12; ++i)
    replaced.append(i == 0 ? "" : " ").append("\xef\xbf\xbd");
  OptionSet options;
  options.declare<BooleanKind>("x", false, Usage("before " + controls + " after"));
  const std::string summary = "sum " + controls;
  const std::string description = "text " + controls;
  const ManPageTexts texts{.programName = "prog",
                           .date = "2025-01-31",
                           .version = "1",
                           .summary = summary,
                           .operands = {},
                           .description = description,
                           .exitStatuses = {}};
  const std::string text = page(options, texts);
  expectLintClean(text);
  const std::string shown = words(rendered(text, true));
  for (const std::string& expected : {"prog - sum " + replaced, "DESCRIPTION text " + replaced,
                                      "-x before " + replaced + " after"}) {
    EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\nin:\n" << shown;
  }
  for (const std::string_view control :
       {"\xd8\x9c", "\xe2\x80\x8e", "\xe2\x80\x8f", "\xe2\x80\xae", "\xe2\x81\xa9"})
    EXPECT_EQ(shown.find(control), std::string::npos);
}

// What the settings add: every name of an option, its variable in its entry and in
// ENVIRONMENT, the version option, "@file", and the declared positionals in SYNOPSIS.
TEST_F(ManPageTools, ShowsWhatTheSettingsAdd) {
  OptionSet options(
      Settings{.environmentPrefix = "PROG_", .optionFiles = true, .version = "prog 2.1"});
  options.declare<IntegerKind>("max-count", 3, Usage("stop after N lines"));
  options.addAlias("max-count", "m");
  options.declarePositional<StringKind>("PATTERN", "", Usage("what"), Presence::required);
  options.declareVariadic<StringKind>("FILE", Usage("where"), Presence::optional);
  ManPageTexts texts = kTexts;
  texts.operands = "";
  const std::string text = page(options, texts);
  expectLintClean(text);
  const std::string shown = words(rendered(text, true));
  for (const std::string& expected : std::vector<std::string>{
           "prog [option ...] PATTERN [FILE...] DESCRIPTION",
           "-m, -max-count int stop after N lines Default: 3. Environment: PROG_MAX_COUNT.",
           "-version print the version and exit -h, -help",
           "@file Read further arguments from file, one per line, in the place of this one.",
           "up to 8 deep.",
           "ENVIRONMENT PROG_MAX_COUNT Read for -max-count when the command line does not give "
           "it. EXIT STATUS"}) {
    EXPECT_NE(shown.find(words(expected)), std::string::npos) << expected << "\nin:\n" << shown;
  }
}

// Positionals after the variadic one follow it in SYNOPSIS, in declaration order.
TEST_F(ManPageTools, ShowsPositionalsAfterTheVariadicOneInTheirOrder) {
  OptionSet options(Settings{.optionsAmongPositionals = true});
  options.declareVariadic<StringKind>("SRC", Usage("from"), Presence::required);
  options.declarePositional<StringKind>("DEST", "", Usage("to"), Presence::required);
  ManPageTexts texts = kTexts;
  texts.operands = "";
  const std::string text = page(options, texts);
  expectLintClean(text);
  const std::string shown = words(rendered(text, true));
  EXPECT_NE(shown.find("prog [option ...] SRC... DEST DESCRIPTION"), std::string::npos) << shown;
}

TEST_F(ManPageTools, HelpIsListedUnderTheNamesTheProgramLeftFree) {
  struct HelpCase {
    std::vector<std::string_view> declared;
    std::string_view listed;  // the help entry's first line, or empty for none
  };
  const std::vector<HelpCase> cases = {
      {{}, "-h, -help"}, {{"h"}, "-help"}, {{"help"}, "-h"}, {{"h", "help"}, ""}};
  for (const HelpCase& c : cases) {
    OptionSet options;
    for (const std::string_view name : c.declared)
      options.declare<BooleanKind>(name, false, Usage("an option of its own"));
    const std::string shown = rendered(page(options, kTexts), true);
    const std::string entry =
        words(std::string(c.listed) + " Write the usage listing and exit with status 0.");
    EXPECT_EQ(words(shown).find(entry) != std::string::npos, !c.listed.empty()) << c.listed;
  }
}

// In the GNU style an entry names an option as the command line spells it, short names first:
// "-o, --output FILE"; a long name alone, "--max-size"; the help names "-h, --help", less one
// the program declares; and ENVIRONMENT refers to an option by its long name. Names that mean
// something to roff are printed as given.
TEST_F(ManPageTools, GnuStyleSpellsNamesAsTheCommandLineDoes) {
  OptionSet options(Settings{.environmentPrefix = "PROG_", .style = Style::gnu});
  options.declare("output", std::string(), Usage("where to write"), PathKind{});
  options.addAlias("output", "o");
  options.setPlaceholder("output", "FILE");
  options.declare("format", std::string("png"), Usage("output format"),
                  WordKind({"png", "jpeg", "webp"}));
  options.addAlias("format", "f");
  options.declare<BooleanKind>("v", false, Usage("say more"));
  options.addAlias("v", "verbose");
  options.declare<BooleanKind>("n", false, Usage("change nothing"));
  options.declare<StringKind>("max-size", "", Usage("largest output"));
  options.declare<BooleanKind>("\\", false, Usage("a backslash"));
  options.declare<BooleanKind>("'.x", false, Usage("a quote"));
  options.declareVariadic<StringKind>("INPUT", Usage("image"), Presence::required);
  ManPageTexts texts = kTexts;
  texts.operands = "";
  const std::string text = page(options, texts);
  expectLintClean(text);
  EXPECT_NE(text.find("\n\\fB\\-o\\fR, \\fB\\-\\-output\\fR \\fIFILE\\fR\n"), std::string::npos)
      << text;
  const std::string shown = words(rendered(text, true));
  for (const std::string& expected : std::vector<std::string>{
           "prog [option ...] INPUT... DESCRIPTION",
           "-o, --output FILE where to write Environment: PROG_OUTPUT.",
           "-f, --format word output format One of: png, jpeg, webp. Default: png. Environment: "
           "PROG_FORMAT.",
           "-v, --verbose say more Environment: PROG_V.", "-n change nothing",
           "--max-size string largest output Environment: PROG_MAX_SIZE.", "-\\ a backslash",
           "--'.x a quote", "-h, --help Write the usage listing", "PROG_V Read for --verbose when",
           "PROG_N Read for -n when", "PROG_FORMAT Read for --format when"}) {
    EXPECT_NE(shown.find(words(expected)), std::string::npos) << expected << "\nin:\n" << shown;
  }
  EXPECT_EQ(shown.find("-output"), shown.find("--output") + 1) << shown;  // never one dash
}

TEST_F(ManPageTools, GnuHelpIsListedUnderTheNamesTheProgramLeftFree) {
  struct HelpCase {
    std::vector<std::string_view> declared;
    std::string_view listed;  // the help entry's first line, or empty for none
  };
  const std::vector<HelpCase> cases = {
      {{}, "-h, --help"}, {{"h"}, "--help"}, {{"help"}, "-h"}, {{"h", "help"}, ""}};
  for (const HelpCase& c : cases) {
    OptionSet options(Settings{.style = Style::gnu});
    for (const std::string_view name : c.declared)
      options.declare<BooleanKind>(name, false, Usage("an option of its own"));
    const std::string text = page(options, kTexts);
    expectLintClean(text);
    const std::string shown = words(rendered(text, true));
    const std::string entry =
        words(std::string(c.listed) + " Write the usage listing and exit with status 0.");
    EXPECT_EQ(shown.find(entry) != std::string::npos, !c.listed.empty()) << c.listed;
  }
}

// The page is written even without the tools; its sections are where man expects them.
TEST(ManPage, HasTheSectionsInOrder) {
  const std::string text = page(ordinaryOptions(), kTexts);
  std::size_t at = 0;
  for (const std::string_view line :
       {".TH \"PROG\" \"1\" \"2025-01-31\" \"prog 2.1\"\n", ".SH NAME\nprog \\- print",
        ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH OPTIONS\n", ".SH EXIT STATUS\n"}) {
    const std::size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\nafter " << at << " in\n" << text;
    at = found + line.size();
  }
  // Without texts for them, the description and exit status are left out.
  const std::string bare = page(OptionSet(), {.programName = "p"});
  EXPECT_EQ(bare.find(".SH DESCRIPTION"), std::string::npos);
  EXPECT_EQ(bare.find(".SH EXIT STATUS"), std::string::npos);
  // Nor does a missing version or summary leave its separator behind.
  EXPECT_NE(bare.find(".TH \"P\" \"1\" \"\" \"p\"\n"), std::string::npos) << bare;
  EXPECT_NE(bare.find(".SH NAME\np\n.SH SYNOPSIS"), std::string::npos) << bare;
}

// With Settings::listBounds an option's bounds follow its default, as in the listing; without
// it the page is as it was.
TEST(ManPage, ShowsBoundsOnlyWhenTheListingDoes) {
  for (const bool listBounds : {false, true}) {
    OptionSet options(Settings{.shortErrors = true, .listBounds = listBounds});
    options.declare("jobs", std::int64_t{4}, Usage("parallel jobs"), Bounded<IntegerKind>(1, 64));
    options.declare<IntegerKind>("n", 3, Usage("count"));
    const std::string text = page(options, kTexts);
    const std::string jobs = ".TP\n\\fB\\-jobs\\fR \\fIint\\fR\nparallel jobs\n.br\nDefault: 4.\n";
    EXPECT_NE(
        text.find(jobs + (listBounds ? ".br\nBounds: at least 1, at most 64.\n.TP\n" : ".TP\n")),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("count\n.br\nDefault: 3.\n.TP\n"), std::string::npos) << text;
  }
}

// A page per command: the root's lists its commands and their aliases and refers to their
// pages; a command's is named by its path with dashes, shows the path as typed in SYNOPSIS and
// refers back. A summary holding roff is printed as given.
TEST_F(ManPageTools, CommandsHaveAPageEach) {
  CommandTree tree("kv", Settings{.style = Style::gnu});
  tree.root().options().declare<StringKind>("db", "kv.db", Usage("the store"));
  Command& put = tree.root().addCommand("put", "store a value");
  put.options().declarePositional<StringKind>("KEY", "", Usage("the key"), Presence::required);
  Command& rm = tree.root().addCommand("rm", ".TH injected \\fBremove\\fR keys");
  rm.addAlias("remove");
  Command& remote = tree.root().addCommand("remote", "manage remotes");
  remote.addCommand("add", "add one");

  struct PageCase {
    const Command* command;
    std::string name;
    std::vector<std::string> shown;  // in the rendered page, as words
  };
  const std::vector<PageCase> cases = {
      {&tree.root(),
       "kv",
       {"kv - keep values", "kv [option ...] COMMAND [ARGUMENTS...]",
        "--db string the store Default: \"kv.db\".",
        "COMMANDS put store a value rm, remove .TH injected \\fBremove\\fR keys remote "
        "manage remotes",
        "SEE ALSO kv-put(1), kv-rm(1), kv-remote(1)"}},
      {&put,
       "kv-put",
       {"kv-put - store a value", "kv put [option ...] KEY", "SEE ALSO kv(1) kv-put 2025-01-31"}},
      {&remote,
       "kv-remote",
       {"kv remote [option ...] COMMAND [ARGUMENTS...]", "COMMANDS add add one",
        "SEE ALSO kv(1), kv-remote-add(1)"}},
      {remote.findCommand("add"), "kv-remote-add", {"kv remote add [option ...]"}},
  };
  for (const PageCase& c : cases) {
    EXPECT_EQ(manPageName(*c.command), c.name);
    ManPageTexts texts{.date = "2025-01-31"};
    if (c.command == &tree.root())
      texts.summary = "keep values";
    StringSink sink;
    writeCommandManPage(sink, *c.command, texts);
    expectLintClean(sink.text());
    const std::string shown = words(rendered(sink.text(), true));
    for (const std::string& expected : c.shown)
      EXPECT_NE(shown.find(words(expected)), std::string::npos) << expected << "\nin:\n" << shown;
  }
}

}  // namespace
}  // namespace quiz
