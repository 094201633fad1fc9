// quiz run as a child process: standard output, standard error and exit status, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/quiz_usage.hpp"
#include "tests/support/report.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;

// The file that runQuiz executes. The name the child sees as its own is passed separately.
const std::string kQuiz = QUIZ_PATH;

using testsupport::quizUsage;

using testsupport::quizReport;

// What a run without arguments prints: the default values and an empty tail.
const std::string kDefaults = quizReport({});

// One run of the program: its arguments after the name, and what it must do.
struct Invocation {
  std::vector<std::string> args;
  std::string out;        // the whole of standard output
  std::string errorLine;  // the message line before the listing, without its line feed
  int status = 0;
  bool listing = false;  // standard error holds the usage listing (after any message line)
};

// Success leaves standard error empty and exits with 0. The three makers below fix the status and
// the listing flag together, so a table cannot pair them wrongly.
Invocation reports(std::vector<std::string> args, std::string out) {
  return {std::move(args), std::move(out), "", 0, false};
}
// Help goes to standard error, not standard output, and still exits with 0.
Invocation asksForHelp(std::vector<std::string> args) {
  return {std::move(args), "", "", 0, true};
}
// An error exits with 2 and writes its message line before the listing, with nothing on standard
// output.
Invocation failsWith(std::vector<std::string> args, std::string errorLine) {
  return {std::move(args), "", std::move(errorLine), 2, true};
}

void PrintTo(const Invocation& run, std::ostream* os) {
  for (const std::string& a : run.args)
    *os << '[' << a << ']';
}

// The executed file and argv[0] are independent: kQuiz is what runs, while programName is what the
// child believes it is called. This lets one binary be tested under several names.
RunResult runQuiz(const std::string& programName, const std::vector<std::string>& args,
                  const RunOptions& options = {}) {
  std::vector<std::string> argv{programName};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(kQuiz, argv, options);
}

class QuizRun : public testing::TestWithParam<Invocation> {};

TEST_P(QuizRun, WritesExactlyWhatIsExpected) {
  const Invocation& run = GetParam();
  RunResult result = runQuiz("quiz", run.args);
  // The line feed is added only when there is a message, so a help case expects the listing alone
  // and not a blank line before it.
  std::string err = run.errorLine.empty() ? "" : run.errorLine + "\n";
  if (run.listing)
    err += quizUsage("quiz");
  EXPECT_EQ(result.out, run.out);
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(result.exitStatus, run.status);
  // The child must have ended by itself and not been killed by a signal.
  EXPECT_EQ(result.signal, 0);
}

// The two hexadecimal and decimal extremes are the limits of a signed 64-bit integer. In the last
// case 1_000 has to be accepted, or the run would end with status 2, though the later 007 replaces
// it with 7.
INSTANTIATE_TEST_SUITE_P(
    Reports, QuizRun,
    testing::Values(
        reports({}, kDefaults),
        reports({"-numb=-5", "-fork", "--word", "hello", "x", "y"},
                quizReport({.word = "hello", .numb = -5, .fork = true, .tail = {"x", "y"}})),
        reports({"-word=a", "-word=b"}, quizReport({.word = "b"})),
        reports({"-word="}, quizReport({.word = ""})),
        reports({"x", "-fork"}, quizReport({.tail = {"x", "-fork"}})),
        reports({"-fork", "false", "a  b", "", "c"},
                quizReport({.fork = true, .tail = {"false", "a  b", "", "c"}})),
        reports({"--", "-h"}, quizReport({.tail = {"-h"}})),
        reports({"-numb=-9223372036854775808", "-svar", "line\nfeed\x01"},
                quizReport({.numb = std::numeric_limits<std::int64_t>::min(),
                            .svar = "line\nfeed\x01"})),
        reports({"-numb=0x7fffffffffffffff", "-fork=F", "-word", "-numb"},
                quizReport({.word = "-numb", .numb = std::numeric_limits<std::int64_t>::max()})),
        reports({"-numb=1_000", "-numb", "007"}, quizReport({.numb = 7}))));

// The last case gives -nope after --h: the request for help ends the scan first, so the unknown
// name is not reported.
INSTANTIATE_TEST_SUITE_P(HelpRequests, QuizRun,
                         testing::Values(asksForHelp({"-h"}), asksForHelp({"-help"}),
                                         asksForHelp({"--help"}), asksForHelp({"-h=1"}),
                                         asksForHelp({"-fork", "-word=x", "--h", "-nope"})));

// 12345678901234567890 would fit an unsigned 64-bit integer but exceeds the signed limit of
// 9223372036854775807, so it is out of range. In the quoted value with the euro sign, that
// character stays as it is, while the tab, the quote and the stray \xff are escaped.
INSTANTIATE_TEST_SUITE_P(
    Errors, QuizRun,
    testing::Values(
        failsWith({"-fork=yes"}, R"(invalid boolean value "yes" for -fork: parse error)"),
        failsWith({"-fork="}, R"(invalid boolean value "" for -fork: parse error)"),
        failsWith({"-numb"}, "flag needs an argument: -numb"),
        failsWith({"-numb=abc"}, R"(invalid value "abc" for flag -numb: parse error)"),
        failsWith({"-numb=08"}, R"(invalid value "08" for flag -numb: parse error)"),
        failsWith({"-numb=1__0"}, R"(invalid value "1__0" for flag -numb: parse error)"),
        failsWith({"-numb=0x"}, R"(invalid value "0x" for flag -numb: parse error)"),
        failsWith({"-numb=12345678901234567890"},
                  R"(invalid value "12345678901234567890" for flag -numb: value out of range)"),
        failsWith({"---word"}, "bad flag syntax: ---word"),
        failsWith({"-=x"}, "bad flag syntax: -=x"),
        failsWith({"-Word"}, "flag provided but not defined: -Word"),
        failsWith({"--nope=1"}, "flag provided but not defined: -nope"),
        failsWith({"-x", "-h"}, "flag provided but not defined: -x"),
        failsWith({"-numb=\t\"\xe2\x82\xac\xff"},
                  "invalid value \"\\t\\\"\xe2\x82\xac\\xff\" for flag -numb: parse error"),
        failsWith({"--\t-\"x"}, "flag provided but not defined: -\t-\"x")));

// The usage header names the program exactly as it was started.
TEST(QuizProgramName, HeaderNamesTheProgramAsStarted) {
  const std::filesystem::path program = std::filesystem::absolute(kQuiz);
  RunOptions inBuildFolder;
  // Running in the program's own folder makes quiz and ./quiz real names for it, next to its
  // absolute path.
  inBuildFolder.workingDirectory = program.parent_path();
  for (const std::string& name : {std::string("quiz"), std::string("./quiz"), program.string()}) {
    RunResult help = runQuiz(name, {"-h"}, inBuildFolder);
    EXPECT_EQ(help.err, quizUsage(name));
    EXPECT_EQ(help.exitStatus, 0);
    // The error path has to carry the name into the listing too, so both ways to stop are tried
    // with each name.
    RunResult error = runQuiz(name, {"-x"}, inBuildFolder);
    EXPECT_EQ(error.err, "flag provided but not defined: -x\n" + quizUsage(name));
    EXPECT_EQ(error.exitStatus, 2);
  }
}

}  // namespace
