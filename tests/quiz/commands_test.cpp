// A tree of commands: the path a scan takes, global options, what a command inherits, its
// listing, the report of a stop at a command, and the declarations that are faults.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "quiz/commands.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"

namespace {

using Kind = quiz::ScanOutcome::Kind;

// tool [-v] [-C dir] COMMAND: build [-x N] [TARGET], remote (add NAME | remove/rm NAME),
// and an optional one: status [sub].
struct Tool {
  // Builds the tree in the body, after the initializer has made it. Each declare call returns a
  // pointer to where the option's value is kept, and the fields keep those pointers so that tests
  // can read what a scan stored.
  explicit Tool(quiz::Settings settings = {}, quiz::CommandSettings commandSettings = {})
      : tree("tool", settings, commandSettings) {
    quiz::OptionSet& root = tree.root().options();
    verbose = root.declare<quiz::BooleanKind>("v", false, quiz::Usage("say more"));
    directory = root.declare<quiz::StringKind>("C", ".", quiz::Usage("work in this folder"));
    quiz::Command& build = tree.root().addCommand("build", "build a target");
    jobs = build.options().declare<quiz::IntegerKind>("x", 1, quiz::Usage("jobs"));
    target = build.options().declarePositional<quiz::StringKind>(
        "TARGET", "all", quiz::Usage("what to build"), quiz::Presence::optional);
    quiz::Command& remote = tree.root().addCommand("remote", "manage remotes");
    // Moves remote out of the default group, so listings show it under its own heading after the
    // ungrouped commands, although it is declared before status.
    remote.setGroup("Sharing");
    quiz::Command& add = remote.addCommand("add", "add a remote");
    added = add.options().declarePositional<quiz::StringKind>("NAME", "", quiz::Usage("its name"),
                                                              quiz::Presence::required);
    quiz::Command& remove = remote.addCommand("remove", "remove a remote");
    remove.addAlias("rm");
    // The returned pointer is dropped because no test reads this value; the declaration matters
    // for making NAME a required argument of remove.
    remove.options().declarePositional<quiz::StringKind>("NAME", "", quiz::Usage("its name"),
                                                         quiz::Presence::required);
    quiz::Command& status = tree.root().addCommand("status", "show the state");
    // Lets "status" complete by itself. Without this it would stop with a missing command error,
    // as a bare "remote" does.
    status.setCommandRequired(false);
    status.addCommand("short", "in one line");
  }

  // Keeps the argument vector in the fixture, so the array handed to the tree lives until the next
  // scan or the end of the Tool. The outcome's command points into the tree, so it must not be
  // followed once the Tool is gone.
  quiz::CommandOutcome scan(std::vector<const char*> args) {
    arguments = std::move(args);
    return tree.scan(arguments);
  }

  quiz::CommandTree tree;
  // This and the four pointers after it lead to values held for the tree's options. They are not
  // to be deleted, and they serve for every scan of the same Tool: a later scan writes its values
  // to the same places.
  bool* verbose;
  std::string* directory;
  std::int64_t* jobs;
  std::string* target;
  std::string* added;
  std::vector<const char*> arguments;
};

// Joins the names with single spaces. The first name gets no separator because the text is still
// empty, so {"remote", "add"} gives "remote add" and an empty path, meaning the root, gives "".
std::string joined(const std::vector<std::string_view>& path) {
  std::string text;
  for (const std::string_view name : path)
    text.append(text.empty() ? "" : " ").append(name);
  return text;
}

// One command line and what its scan must report. When the scan stops early, path holds the
// commands taken up to that point: "remote rmv x" stops with path "remote", and the message lists
// what could have followed there.
struct PathCase {
  std::vector<const char*> args;
  Kind kind;
  std::string path;  // the commands taken, by declared name
  std::string message;
};

// Aliases are resolved on the way, so "remote rm origin" reports "remote remove". Suggestions work
// the other way and may name an alias: "rmv" is answered with "did you mean rm?", while the list
// in parentheses holds declared names only.
TEST(CommandScan, TakesThePathTheArgumentsName) {
  const std::vector<PathCase> cases = {
      {{"build"}, Kind::completed, "build", ""},
      {{"-v", "-C", "src", "build", "-x", "3", "lib"}, Kind::completed, "build", ""},
      {{"remote", "add", "origin"}, Kind::completed, "remote add", ""},
      {{"remote", "rm", "origin"}, Kind::completed, "remote remove", ""},
      // An optional command may stand alone, and still names one below it when given one.
      {{"status"}, Kind::completed, "status", ""},
      {{"status", "short"}, Kind::completed, "status short", ""},
      {{"--", "build"}, Kind::completed, "build", ""},
      {{"build", "-h"}, Kind::helpRequested, "build", ""},
      {{"-h", "build"}, Kind::helpRequested, "", ""},
      {{}, Kind::error, "", "missing command (commands: build, remote, status)"},
      {{"remote"}, Kind::error, "remote", "missing command (commands: add, remove)"},
      {{"biuld"},
       Kind::error,
       "",
       "unknown command \"biuld\"; did you mean build? (commands: build, remote, status)"},
      {{"remote", "rmv", "x"},
       Kind::error,
       "remote",
       "unknown command \"rmv\"; did you mean rm? (commands: add, remove)"},
      {{"zzz"}, Kind::error, "", "unknown command \"zzz\" (commands: build, remote, status)"},
      {{"\x1b[31m"},
       Kind::error,
       "",
       "unknown command \"\\x1b[31m\" (commands: build, remote, status)"},
      // Without global options, a parent's option after the command is the command's error.
      {{"build", "-v"}, Kind::error, "build", "flag provided but not defined: -v"},
      {{"build", "-x", "many"},
       Kind::error,
       "build",
       "invalid value \"many\" for flag -x: parse error"},
      {{"remote", "add"}, Kind::error, "remote add", "missing argument: NAME"},
  };
  for (const PathCase& c : cases) {
    // A new tree for each case, so no value or state from one scan can reach the next.
    Tool tool;
    const quiz::CommandOutcome outcome = tool.scan(c.args);
    // The cases share the same assertion lines, so the trace is what tells which row failed.
    SCOPED_TRACE(c.path + " / " + c.message);
    EXPECT_EQ(outcome.outcome.kind, c.kind);
    EXPECT_EQ(joined(outcome.path), c.path);
    EXPECT_EQ(outcome.outcome.message, c.message);
    // The outcome names a command even after an error; for an empty path it is the root, whose own
    // path is "tool". The assertion stops the test before a null pointer would be followed below.
    ASSERT_NE(outcome.command, nullptr);
    EXPECT_EQ(outcome.command->path(), c.path.empty() ? "tool" : "tool " + c.path);
  }
}

TEST(CommandScan, EachSetTakesItsOwnOptionsAndTheLeafItsPositionals) {
  Tool tool;
  // The root's set takes -v and -C src, then the word "build" hands the rest to that command,
  // whose set reads -x 3 and takes "lib" as TARGET.
  ASSERT_TRUE(tool.scan({"-v", "-C", "src", "build", "-x", "3", "lib"}).completed());
  EXPECT_TRUE(*tool.verbose);
  EXPECT_EQ(*tool.directory, "src");
  EXPECT_EQ(*tool.jobs, 3);
  EXPECT_EQ(*tool.target, "lib");
}

// Both options are typed after "remote add", which declares neither, so they are found in the
// root's set above it. The values must arrive through the root's pointers, and "origin" must still
// be read as NAME.
TEST(CommandScan, GlobalOptionsAreTakenAfterTheCommandIntoTheParentsValues) {
  Tool tool({}, {.globalOptions = true});
  ASSERT_TRUE(tool.scan({"remote", "add", "-C", "dir", "-v", "origin"}).completed());
  EXPECT_EQ(*tool.directory, "dir");
  EXPECT_TRUE(*tool.verbose);
  EXPECT_EQ(*tool.added, "origin");
  EXPECT_TRUE(tool.tree.root().options().wasSet("C"));
  // The source tells a value that was typed from a default or one read from the environment, so
  // the root's record must say arguments even though the option was met in a command below.
  EXPECT_EQ(tool.tree.root().options().lookup("C")->source, quiz::ValueSource::arguments);
  // A refused value names the option as typed where it was met.
  const quiz::CommandOutcome refused =
      Tool({}, {.globalOptions = true}).scan({"build", "-v=maybe"});
  // The Tool scanned above was a temporary and is already destroyed, so only the message is read
  // here; the outcome's command would point into a tree that no longer exists.
  EXPECT_EQ(refused.outcome.message, "invalid boolean value \"maybe\" for -v: parse error");
}

// With global options on, both sets could answer to -o after "run". The nearest one wins: "a",
// typed before the command, goes to the root's value, and "b", typed after it, to the command's.
TEST(CommandScan, ACommandsOwnOptionShadowsItsParentsOfTheSameName) {
  quiz::CommandTree tree("tool", {}, {.globalOptions = true});
  std::string* outer = tree.root().options().declare<quiz::StringKind>("o", "", quiz::Usage("x"));
  quiz::Command& run = tree.root().addCommand("run", "run");
  std::string* inner = run.options().declare<quiz::StringKind>("o", "", quiz::Usage("y"));
  const std::vector<const char*> args = {"-o", "a", "run", "-o", "b"};
  ASSERT_TRUE(tree.scan(args).completed());
  EXPECT_EQ(*outer, "a");
  EXPECT_EQ(*inner, "b");
}

TEST(CommandScan, InheritsTheStyleAndExtendsTheEnvironmentPrefix) {
  // Stands in for the process environment, so the test does not depend on the machine. The names
  // show how a variable is formed: the prefix "TOOL_", then "BUILD_" for the command, then "X" for
  // the option. The root's own option has no command part, giving "TOOL_C". A null pointer means
  // the variable is not set.
  static const auto lookup = [](const char* name) -> const char* {
    if (std::strcmp(name, "TOOL_BUILD_X") == 0)
      return "7";
    if (std::strcmp(name, "TOOL_C") == 0)
      return "env-dir";
    return nullptr;
  };
  Tool tool({.environmentPrefix = "TOOL_", .environment = lookup, .style = quiz::Style::gnu},
            {.globalOptions = true});
  // Neither option is typed here, so 7 and "env-dir" below can only have come from the
  // environment.
  ASSERT_TRUE(tool.scan({"build", "lib"}).completed());
  EXPECT_EQ(*tool.jobs, 7);
  EXPECT_EQ(*tool.directory, "env-dir");
  // The GNU style goes on among positionals in a command, and its messages are its own.
  ASSERT_TRUE(tool.scan({"build", "lib", "-x", "2", "-vC", "d"}).completed());
  // The typed 2 beats the 7 that the environment still offers, and it is read although "lib"
  // stands before it. In the cluster "-vC", v stands alone and C takes the next argument, "d".
  EXPECT_EQ(*tool.jobs, 2);
  EXPECT_EQ(*tool.directory, "d");
  // "jobs" is only the usage text of -x, not a name, so the option is unknown. The wording is the
  // GNU style's; the other style says "flag provided but not defined".
  EXPECT_EQ(tool.scan({"build", "--jobs"}).outcome.message, "unknown option --jobs");
}

TEST(CommandScan, AnOptionBeforeTheCommandEndsAtTheCommandInTheGnuStyle) {
  // The root's set ends its options at the command's name, so an option meant for the command
  // is not the root's error.
  Tool tool({.style = quiz::Style::gnu});
  ASSERT_TRUE(tool.scan({"-v", "build", "-x", "4"}).completed());
  // The root declares no x, so a 4 here shows that the build command's set read the option.
  EXPECT_EQ(*tool.jobs, 4);
}

TEST(CommandScan, HelpCommandLeadsToTheNamedCommand) {
  Tool tool({}, {.helpCommand = true});
  // The word "help" is not part of the resulting path, and the names after it are resolved as in a
  // scan, aliases included. The required NAME of remove is not asked for.
  const quiz::CommandOutcome help = tool.scan({"help", "remote", "rm"});
  EXPECT_EQ(help.outcome.kind, Kind::helpRequested);
  EXPECT_EQ(joined(help.path), "remote remove");
  // With no name after it, "help" leads to the root. Comparing addresses checks that the outcome
  // points at the tree's own command and not at a copy.
  EXPECT_EQ(tool.scan({"help"}).command, &tool.tree.root());
  // A help option after "help" asks for the same; any other is no command.
  const quiz::CommandOutcome helpHelp = tool.scan({"help", "remote", "-help"});
  EXPECT_EQ(helpHelp.outcome.kind, Kind::helpRequested);
  EXPECT_EQ(joined(helpHelp.path), "remote");
  EXPECT_EQ(tool.scan({"help", "-x"}).outcome.message,
            "unknown command \"-x\" (commands: build, remote, status, help)");
  const quiz::CommandOutcome unknown = tool.scan({"help", "remote", "nope"});
  // The built-in help command is listed at each level that has commands, after the declared ones,
  // so it appears here below remote as well.
  EXPECT_EQ(unknown.outcome.message, "unknown command \"nope\" (commands: add, remove, help)");
  // A command called "help" is the program's own.
  quiz::CommandTree own("tool", {}, {.helpCommand = true});
  own.root().addCommand("help", "the program's help");
  const std::vector<const char*> args = {"help", "x"};
  // Had the built-in command answered, "x" would have been an unknown command. Here it is just an
  // argument of the declared command, and the scan completes.
  const quiz::CommandOutcome ownHelp = own.scan(args);
  EXPECT_EQ(ownHelp.outcome.kind, Kind::completed);
  EXPECT_EQ(joined(ownHelp.path), "help");
}

// The search goes down one level for each name. An alias leads to the command under its declared
// name; "build" exists below the root but not below remote, so that path gives null; an empty path
// gives the root.
TEST(CommandTree, FindsCommandsByPath) {
  Tool tool;
  const std::vector<std::string_view> path = {"remote", "rm"};
  ASSERT_NE(tool.tree.find(path), nullptr);
  EXPECT_EQ(tool.tree.find(path)->name(), "remove");
  const std::vector<std::string_view> none = {"remote", "build"};
  EXPECT_EQ(tool.tree.find(none), nullptr);
  EXPECT_EQ(tool.tree.find({}), &tool.tree.root());
}

TEST(CommandTree, RunsTheHandlerOfTheCommandReached) {
  Tool tool;
  std::string ran;
  // The handler writes to a local by reference, so it may run only while this test's scope is
  // alive. Its return value becomes the result of run.
  tool.tree.root().findCommand("build")->setHandler([&](const quiz::CommandOutcome& outcome) {
    ran = outcome.command->path();
    return 5;
  });
  quiz::StringSink errors;
  quiz::StringSink help;
  const std::vector<const char*> args = {"build"};
  EXPECT_EQ(tool.tree.run(args, errors, help), 5);
  EXPECT_EQ(ran, "tool build");
  const std::vector<const char*> noHandler = {"status"};
  // The status command completes but has no handler, which counts as success.
  EXPECT_EQ(tool.tree.run(noHandler, errors, help), 0);
  const std::vector<const char*> bad = {"nope"};
  // A failed scan gives 2 and reaches no handler. Its report goes to the errors sink, which is why
  // help is still empty after all three runs.
  EXPECT_EQ(tool.tree.run(bad, errors, help), 2);
  EXPECT_TRUE(help.text().empty());
}

std::string listingOf(const quiz::Command& command) {
  quiz::StringSink sink;
  command.writeListing(sink);
  return sink.text();
}

// Checks order and alignment exactly. Descriptions start two columns after the longest head in
// their section: "-h, --help" and "remove, rm" are 10 wide, so their neighbours are padded to 12.
// The built-in help comes last in the default group but before the named group.
TEST(CommandListing, ShowsCommandsWithSummariesInGroupsAligned) {
  Tool gnu({.style = quiz::Style::gnu}, {.helpCommand = true});
  EXPECT_EQ(listingOf(gnu.tree.root()),
            "Usage: tool [options] COMMAND [ARGUMENTS...]\n"
            "  -C string   work in this folder (default \".\")\n"
            "  -h, --help  show this help and exit\n"
            "  -v          say more\n"
            "\n"
            "Commands:\n"
            "  build   build a target\n"
            "  status  show the state\n"
            "  help    show the help of the commands named after it\n"
            "\n"
            "Sharing:\n"
            "  remote  manage remotes\n");
  // The summary given to addCommand serves twice: beside the name in the parent's listing, and as
  // the description at the top of the command's own. With a description present, the options get a
  // heading of their own.
  EXPECT_EQ(listingOf(*gnu.tree.root().findCommand("remote")),
            "Usage: tool remote [options] COMMAND [ARGUMENTS...]\n"
            "\n"
            "manage remotes\n"
            "\n"
            "Options:\n"
            "  -h, --help  show this help and exit\n"
            "\n"
            "Commands:\n"
            "  add         add a remote\n"
            "  remove, rm  remove a remote\n"
            "  help        show the help of the commands named after it\n");
}

// The tab carries the text to column 8, and "a summary long enough" is 21 wide, which ends at 29
// of 30. Adding " to" would need 32, so it moves to the next line. The usage line is 44 wide and
// stays whole.
TEST(CommandListing, WrapsSummariesAsEntriesAre) {
  quiz::CommandTree tree("tool", {.wrap = quiz::Wrap::atWidth, .width = 30});
  tree.root().addCommand("go", "a summary long enough to be wrapped");
  EXPECT_EQ(listingOf(tree.root()),
            "Usage: tool [options] COMMAND [ARGUMENTS...]\n"
            "\n"
            "Commands:\n"
            "  go\n"
            "    \ta summary long enough\n"
            "    \tto be wrapped\n");
}

struct ReportCase {
  quiz::Settings settings;
  std::vector<const char*> args;
  int status;
  std::string errors;
};

// An error below the root is prefixed with the command's path in either style. One at the root
// gets "tool: " only in the GNU style. The closing hint names the root's help option even when the
// error was met deeper.
TEST(CommandReport, NamesTheCommandPathInErrors) {
  const std::vector<ReportCase> cases = {
      {{.shortErrors = true},
       {"build", "-y"},
       2,
       "tool build: flag provided but not defined: -y\nRun 'tool -h' for usage.\n"},
      {{.shortErrors = true},
       {"-y"},
       2,
       "flag provided but not defined: -y\nRun 'tool -h' for usage.\n"},
      {{.shortErrors = true, .style = quiz::Style::gnu},
       {"remote", "add", "--yes"},
       2,
       "tool remote add: unknown option --yes\nRun 'tool --help' for usage.\n"},
      {{.shortErrors = true, .style = quiz::Style::gnu},
       {"bulid"},
       2,
       "tool: unknown command \"bulid\"; did you mean build? (commands: build, remote, "
       "status)\nRun 'tool --help' for usage.\n"},
      // Without short errors, the listing of the command the error was met at follows.
      {{},
       {"remote", "add"},
       2,
       "tool remote add: missing argument: NAME\n"
       "Usage: tool remote add [options] NAME\n\nadd a remote\n\nArguments:\n"
       "  NAME\n    \tits name\n"},
  };
  for (const ReportCase& c : cases) {
    Tool tool(c.settings);
    // New sinks for each case, since the whole text is compared and earlier output would add to
    // it.
    quiz::StringSink errors;
    quiz::StringSink help;
    EXPECT_EQ(tool.tree.report(tool.scan(c.args), errors, help), c.status);
    EXPECT_EQ(errors.text(), c.errors);
    EXPECT_EQ(help.text(), "");
  }
}

// The help option and the help command must be two routes to one result: status 0, the same
// listing as the command writes itself, and nothing among the errors.
TEST(CommandReport, HelpGoesToHelpAndShowsTheCommandsListing) {
  Tool tool({}, {.helpCommand = true});
  quiz::StringSink errors;
  quiz::StringSink viaOption;
  quiz::StringSink viaCommand;
  EXPECT_EQ(tool.tree.report(tool.scan({"remote", "add", "-help"}), errors, viaOption), 0);
  EXPECT_EQ(tool.tree.report(tool.scan({"help", "remote", "add"}), errors, viaCommand), 0);
  EXPECT_EQ(viaOption.text(),
            listingOf(*tool.tree.find(std::vector<std::string_view>{"remote", "add"})));
  EXPECT_EQ(viaOption.text(), viaCommand.text());
  EXPECT_EQ(errors.text(), "");
}

using CommandFaultDeathTest = ::testing::Test;

TEST(CommandFaultDeathTest, RefusesNamesNoUserCanTypeAndLateFirstCommands) {
  // Each name breaks the rule in its own way: empty, a leading dash, a leading "@", a space, a
  // tab, an equals sign, a NUL byte. The last needs its explicit length of 4; built from the
  // literal alone it would end at the NUL and become the acceptable name "nul".
  const std::vector<std::string_view> bad = {
      "", "-x", "@file", "two words", "tab\there", "a=b", std::string_view("nul\0", 4)};
  for (const std::string_view name : bad) {
    // The statement runs in a child process, so the loop survives each fault and goes on to the
    // next name. The pattern is matched against what the child wrote to standard error, with ".*"
    // standing for the name.
    EXPECT_DEATH(
        {
          quiz::CommandTree tree("tool");
          tree.root().addCommand(name, "x");
        },
        "quiz options: command .* cannot be typed as a command");
  }
  EXPECT_DEATH(
      {
        quiz::CommandTree tree("tool");
        tree.root().addCommand("go", "x");
        tree.root().addCommand("go", "y");
      },
      "quiz options: command \"go\" is declared twice");
  // Names and aliases of sibling commands share one set of names, so a command may not be called
  // what another already answers to.
  EXPECT_DEATH(
      {
        quiz::CommandTree tree("tool");
        tree.root().addCommand("go", "x").addAlias("fast");
        tree.root().addCommand("fast", "z");
      },
      "quiz options: command \"fast\" is declared twice");
  // A command below the root must get its first subcommand before its options. The root is not
  // held to this: the Tool above declares the root's options first. The message gives the full
  // path, "tool go", not just the name.
  EXPECT_DEATH(
      {
        quiz::CommandTree tree("tool");
        quiz::Command& go = tree.root().addCommand("go", "x");
        go.options().declare<quiz::BooleanKind>("f", false, quiz::Usage("fast"));
        go.addCommand("fast", "y");
      },
      "quiz options: command \"tool go\" has options already");
}

}  // namespace
