// The program end to end with inputs at the edges of what a process can be handed: no argument
// vector at all, a program name that is not text, argument counts and sizes at the kernel's
// limits, every byte value, and standard streams that are closed or lead nowhere. Every stream
// and the exit status are compared exactly; expected texts are built here from the rules, never
// by calling into the program's own code.
#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/quiz_usage.hpp"
#include "tests/support/report.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::Stream;

using testsupport::quizReport;
using testsupport::quizUsage;

RunResult runQuiz(const std::vector<std::string>& argv, const RunOptions& options = {}) {
  return runProgram(QUIZ_PATH, argv, options);
}

void expectRun(const RunResult& result, std::string_view out, std::string_view err,
               int exitStatus) {
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, exitStatus);
  // Sizes first: a mismatch in a megabyte of text is easier to read as two numbers.
  EXPECT_EQ(result.out.size(), out.size());
  EXPECT_EQ(result.err.size(), err.size());
  EXPECT_TRUE(result.out == out) << "standard output differs";
  EXPECT_TRUE(result.err == err) << "standard error differs";
}

// Linux may hand the program a vector holding just "" instead of nothing; either way nothing is
// scanned.
TEST(HostileInputsTest, EmptyArgumentVectorReportsTheDefaults) {
  expectRun(runQuiz({}), quizReport({}), "", 0);
}

TEST(HostileInputsTest, HelpHeaderNamesAProgramNameThatIsNotTextExactly) {
  // Spaces, a tab, bytes that are never UTF-8, and a lead byte cut short by a space.
  const std::string name = "./my quiz\tdir/\xff\xfe prog \xc3 name";
  expectRun(runQuiz({name, "-h"}), "", quizUsage(name), 0);
}

TEST(HostileInputsTest, HundredThousandPositionalArgumentsAllReachTheTail) {
  std::vector<std::string> argv = {"quiz", "-numb=7", "--"};
  std::vector<std::string> tail;
  for (int i = 0; i < 100'000; ++i) {
    // After "--", arguments that look like options are tail too.
    std::string arg = i % 2 == 1 ? "-" : "";
    arg += std::to_string(i);
    tail.push_back(arg);
    argv.push_back(std::move(arg));
  }
  expectRun(runQuiz(argv), quizReport({.numb = 7, .tail = tail}), "", 0);
}

// The longest single argument Linux accepts: 32 pages of 4 KiB, less the terminating NUL.
constexpr std::size_t kLongestArgument = 32 * 4096 - 1;

// A piece of a value and how the quoted form shows it. Each piece starts with ASCII or a complete
// UTF-8 sequence and ends so that no sequence can run on into the next piece.
struct QuotedPiece {
  std::string_view raw;
  std::string_view shown;
};

constexpr QuotedPiece kMixedPieces[] = {
    {"x", "x"},  // not a digit, so the conversion fails with a parse error
    {" \t\"\\", " \\t\\\"\\\\"},
    {"\xc3\xa9", "\xc3\xa9"},                  // U+00E9, a letter: raw
    {"\xc2\xa0", "\\u00a0"},                   // U+00A0 no-break space: not printable
    {"\xe2\x80\x8b", "\\u200b"},               // U+200B zero width space, a format character
    {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // U+1F600, a symbol: raw
    {"\xf3\xa0\x80\x81", "\\U000e0001"},       // U+E0001, a format character beyond U+FFFF
    {"\xe2\x82"
     "A",
     "\\xe2\\x82A"},  // a sequence cut short
    {"\x01\x7f\n", "\\x01\\x7f\\n"},
    {"\xff", "\\xff"},
};

// A value of exactly `size` bytes cycling through the pieces, padded with "a", and its quoted
// form without the surrounding quotes.
std::pair<std::string, std::string> mixedValue(std::size_t size) {
  std::string raw;
  std::string shown;
  for (std::size_t i = 0;; i = (i + 1) % std::size(kMixedPieces)) {
    const QuotedPiece& piece = kMixedPieces[i];
    if (raw.size() + piece.raw.size() > size)
      break;
    raw += piece.raw;
    shown += piece.shown;
  }
  shown.append(size - raw.size(), 'a');
  raw.append(size - raw.size(), 'a');
  return {raw, shown};
}

TEST(HostileInputsTest, LongestPossibleValueIsQuotedWholeInTheError) {
  const auto [value, shown] = mixedValue(kLongestArgument);
  ASSERT_EQ(value.size(), kLongestArgument);
  const std::string err =
      "invalid value \"" + shown + "\" for flag -numb: parse error\n" + quizUsage("quiz");
  expectRun(runQuiz({"quiz", "-numb", value}), "", err, 2);
}

TEST(HostileInputsTest, LongestPossibleValueIsReportedRaw) {
  const std::string value = mixedValue(kLongestArgument).first;
  expectRun(runQuiz({"quiz", "-word", value}), quizReport({.word = value}), "", 0);
}

// Bytes 0x01 to 0xFF in ascending order. No byte of 0x80 or more is followed by a continuation
// byte (0x80 to 0xBF come before every lead byte), so none of them starts a valid UTF-8 sequence.
std::string everyByte() {
  std::string bytes;
  for (int b = 0x01; b <= 0xFF; ++b)
    bytes += static_cast<char>(b);
  return bytes;
}

// The quoted form of one byte that stands alone, i.e. never starts a valid UTF-8 sequence.
std::string shownAlone(unsigned char byte) {
  switch (byte) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\v':
      return "\\v";
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    default:
      break;
  }
  if (byte >= 0x20 && byte < 0x7F)
    return std::string(1, static_cast<char>(byte));
  constexpr char kHex[] = "0123456789abcdef";
  return {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
}

TEST(HostileInputsTest, EveryByteValueIsQuotedByTheRulesInTheError) {
  std::string shown;
  for (char c : everyByte())
    shown += shownAlone(static_cast<unsigned char>(c));
  const std::string err =
      "invalid value \"" + shown + "\" for flag -numb: parse error\n" + quizUsage("quiz");
  expectRun(runQuiz({"quiz", "-numb", everyByte()}), "", err, 2);
}

struct RawValueCase {
  const char* label;
  std::vector<std::string> args;  // after the program name
  std::string report;
};

void PrintTo(const RawValueCase& c, std::ostream* os) {
  *os << c.label;
}

class EveryByteReportedRawTest : public ::testing::TestWithParam<RawValueCase> {};

TEST_P(EveryByteReportedRawTest, ReportShowsTheBytesUnchanged) {
  std::vector<std::string> argv = {"quiz"};
  argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
  expectRun(runQuiz(argv), GetParam().report, "", 0);
}

INSTANTIATE_TEST_SUITE_P(
    HostileInputsTest, EveryByteReportedRawTest,
    ::testing::Values(
        RawValueCase{
            "WordAsNextArgument", {"-word", everyByte()}, quizReport({.word = everyByte()})},
        // The value holds "=" itself; only the first one after the name splits.
        RawValueCase{
            "WordAfterEquals", {"-word=" + everyByte()}, quizReport({.word = everyByte()})},
        RawValueCase{"Svar", {"--svar", everyByte()}, quizReport({.svar = everyByte()})},
        RawValueCase{"Tail",
                     {"--", everyByte(), everyByte()},
                     quizReport({.tail = {everyByte(), everyByte()}})}),
    [](const auto& info) { return std::string(info.param.label); });

// One run with the standard streams set up as given, and what each must show.
struct StreamCase {
  const char* label;
  std::vector<std::string> argv;
  Stream out;
  Stream err;
  std::string expectedOut;
  std::string expectedErr;
  int exitStatus;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.label;
}

void expectStreamCase(const StreamCase& c) {
  RunOptions options;
  options.out = c.out;
  options.err = c.err;
  expectRun(runQuiz(c.argv, options), c.expectedOut, c.expectedErr, c.exitStatus);
}

// A standard stream the program cannot write to changes nothing about how it ends: the status
// is that of a healthy run, and no signal ends it (a broken pipe included, with SIGPIPE at its
// default in the child).
class DeadStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(DeadStreamTest, ExitsAsOnAHealthyRun) {
  expectStreamCase(GetParam());
}

const std::vector<std::string> kReportArgs = {"quiz", "-word=w", "x"};
const std::string kReport = quizReport({.word = "w", .tail = {"x"}});
const std::vector<std::string> kHelpArgs = {"quiz", "-h"};
const std::vector<std::string> kErrorArgs = {"quiz", "-numb=x"};
const std::string kError = "invalid value \"x\" for flag -numb: parse error\n" + quizUsage("quiz");

INSTANTIATE_TEST_SUITE_P(
    HostileInputsTest, DeadStreamTest,
    ::testing::Values(
        StreamCase{"ReportStdoutClosed", kReportArgs, Stream::closed, Stream::captured, "", "", 0},
        StreamCase{"ReportStdoutBrokenPipe", kReportArgs, Stream::brokenPipe, Stream::captured, "",
                   "", 0},
        StreamCase{"ReportStderrClosed", kReportArgs, Stream::captured, Stream::closed, kReport, "",
                   0},
        StreamCase{"ReportBothClosed", kReportArgs, Stream::closed, Stream::closed, "", "", 0},
        StreamCase{"HelpStdoutClosed", kHelpArgs, Stream::closed, Stream::captured, "",
                   quizUsage("quiz"), 0},
        StreamCase{"HelpStderrClosed", kHelpArgs, Stream::captured, Stream::closed, "", "", 0},
        StreamCase{"HelpStderrBrokenPipe", kHelpArgs, Stream::captured, Stream::brokenPipe, "", "",
                   0},
        StreamCase{"ErrorStdoutClosed", kErrorArgs, Stream::closed, Stream::captured, "", kError,
                   2},
        StreamCase{"ErrorStdoutBrokenPipe", kErrorArgs, Stream::brokenPipe, Stream::captured, "",
                   kError, 2},
        StreamCase{"ErrorStderrClosed", kErrorArgs, Stream::captured, Stream::closed, "", "", 2},
        StreamCase{"ErrorStderrBrokenPipe", kErrorArgs, Stream::captured, Stream::brokenPipe, "",
                   "", 2},
        StreamCase{"ErrorBothClosed", kErrorArgs, Stream::closed, Stream::closed, "", "", 2}),
    [](const auto& info) { return std::string(info.param.label); });

// A non-blocking stream whose reader is slow: the pipe is full when the program starts and is
// read only a while later, so writes fail with EAGAIN at first. The reader is there all along
// and gets every byte, however much more than a pipe holds.
class SlowReaderTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(SlowReaderTest, GetsEveryByte) {
  expectStreamCase(GetParam());
}

// Values well beyond the 64 KiB a pipe holds by default.
const std::pair<std::string, std::string> kLongValue = mixedValue(120'000);
const std::string kLongWordReport = quizReport({.word = kLongValue.first});
const std::string kLongValueError =
    "invalid value \"" + kLongValue.second + "\" for flag -numb: parse error\n" + quizUsage("quiz");

INSTANTIATE_TEST_SUITE_P(
    HostileInputsTest, SlowReaderTest,
    ::testing::Values(StreamCase{"Report", kReportArgs, Stream::fullNonBlockingPipe,
                                 Stream::captured, kReport, "", 0},
                      StreamCase{"Help", kHelpArgs, Stream::captured, Stream::fullNonBlockingPipe,
                                 "", quizUsage("quiz"), 0},
                      StreamCase{"Error", kErrorArgs, Stream::captured, Stream::fullNonBlockingPipe,
                                 "", kError, 2},
                      StreamCase{"BothStreamsReport", kReportArgs, Stream::fullNonBlockingPipe,
                                 Stream::fullNonBlockingPipe, kReport, "", 0},
                      StreamCase{"ReportLongerThanThePipe",
                                 {"quiz", "-word", kLongValue.first},
                                 Stream::fullNonBlockingPipe,
                                 Stream::captured,
                                 kLongWordReport,
                                 "",
                                 0},
                      StreamCase{"ErrorLongerThanThePipe",
                                 {"quiz", "-numb", kLongValue.first},
                                 Stream::captured,
                                 Stream::fullNonBlockingPipe,
                                 "",
                                 kLongValueError,
                                 2}),
    [](const auto& info) { return std::string(info.param.label); });

// An address-space limit cannot work where AddressSanitizer reserves terabytes of shadow memory
// at start-up: the program would never get as far as running out.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

constexpr rlim_t kPage = 4096;
// Far more address space than quiz needs for any argument vector here, linked either way.
constexpr rlim_t kAmpleLimit = 256 * 1024 * 1024;

RunResult runQuizWithin(rlim_t limit, const std::vector<std::string>& argv,
                        Stream err = Stream::captured) {
  RunOptions options;
  options.err = err;
  options.addressSpaceLimit = limit;
  return runQuiz(argv, options);
}

// Whether the run got as far as quiz's main. The first thing main does is to ignore SIGPIPE,
// which the child starts with at its default; the kernel loading the program, the dynamic loader
// and the C library's start-up leave it alone. Under a limit those can fail, and then no code of
// the program has run: what such a run does says nothing about the program.
bool reachedMain(const RunResult& result) {
  return ((result.ignoredSignals >> (SIGPIPE - 1)) & 1) != 0;
}

// The smallest limit, to the page, above `failing` and at most `working` at which `holds` is
// true, given that it is not at `failing`, is at `working`, and is at every limit above one where
// it is.
template <typename Predicate>
rlim_t smallestLimitWhere(rlim_t failing, rlim_t working, Predicate holds) {
  while (working - failing > kPage) {
    const rlim_t middle = (failing + (working - failing) / 2) / kPage * kPage;
    if (holds(middle)) {
      working = middle;
    } else {
      failing = middle;
    }
  }
  return working;
}

// The smallest limit at which a run with `argv` reaches main; 0 if not even kAmpleLimit does.
rlim_t smallestLimitReachingMain(const std::vector<std::string>& argv) {
  const auto reaches = [&](rlim_t limit) { return reachedMain(runQuizWithin(limit, argv)); };
  return reaches(kAmpleLimit) ? smallestLimitWhere(0, kAmpleLimit, reaches) : 0;
}

// How quiz ends with an argument vector when memory is plentiful.
struct Outcome {
  std::string out;
  std::string err;
  int exitStatus;
};

bool endsAs(const RunResult& result, const Outcome& outcome) {
  return result.signal == 0 && result.exitStatus == outcome.exitStatus &&
         result.out == outcome.out && result.err == outcome.err;
}

// A run that ran out of memory: status 1, and the out-of-memory line after whatever of the
// plentiful run's output was written before.
void expectOutOfMemory(const RunResult& result, const Outcome& plentiful,
                       const std::string& programName) {
  const std::string line = programName + ": out of memory\n";
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(plentiful.out.starts_with(result.out)) << "standard output: " << result.out;
  const bool lineLast =
      result.err.ends_with(line) &&
      plentiful.err.starts_with(
          std::string_view(result.err).substr(0, result.err.size() - line.size()));
  EXPECT_TRUE(lineLast) << "standard error: " << result.err;
}

struct OutOfMemoryCase {
  const char* label;
  std::string programName;
  Stream err;
};

void PrintTo(const OutOfMemoryCase& c, std::ostream* os) {
  *os << c.label;
}

// Memory that runs out: one line on standard error says what happened, and the status is 1; no
// abort, no core dump.
class OutOfMemoryTest : public ::testing::TestWithParam<OutOfMemoryCase> {};

TEST_P(OutOfMemoryTest, EndsWithOneLineAndStatusOne) {
  if (kUnderAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer needs more address space than any useful limit";
  const OutOfMemoryCase& c = GetParam();
  // The longest value svar can take. Storing it is the one allocation over 128 KiB, mapped on its
  // own, and the last one: the report itself is written from the values and the arguments where
  // they lie. Half a mapping short of what the report needs, memory runs out exactly while the
  // scan stores the value, before anything is written.
  const std::string svar(kLongestArgument - 6, 's');
  const std::vector<std::string> argv = {c.programName, "-svar=" + svar};
  const std::string report = "word: foo\nnumb: 42\nfork: false\nsvar: " + svar + "\ntail: []\n";
  const rlim_t mainLimit = smallestLimitReachingMain(argv);
  ASSERT_GT(mainLimit, 0u) << "main is not reached even with 256 MiB of address space";
  const rlim_t reportLimit = smallestLimitWhere(mainLimit, kAmpleLimit, [&](rlim_t limit) {
    return endsAs(runQuizWithin(limit, argv), {report, "", 0});
  });
  const rlim_t limit = reportLimit - 64 * 1024;
  ASSERT_GE(limit, mainLimit) << "the scan needs less than 64 KiB more than start-up";

  const RunResult result = runQuizWithin(limit, argv, c.err);
  EXPECT_TRUE(reachedMain(result));
  expectRun(result, "", c.programName + ": out of memory\n", 1);
}

INSTANTIATE_TEST_SUITE_P(
    HostileInputsTest, OutOfMemoryTest,
    ::testing::Values(
        OutOfMemoryCase{"ProgramName", "./quiz limited", Stream::captured},
        // The line is longer than a pipe holds, and the pipe is full and non-blocking: it is
        // still written whole, although nothing can be allocated any more.
        OutOfMemoryCase{"LongestProgramNameThroughAFullPipe", std::string(kLongestArgument, 'q'),
                        Stream::fullNonBlockingPipe}),
    [](const auto& info) { return std::string(info.param.label); });

struct LimitSweepCase {
  const char* label;
  std::vector<std::string> argv;
  Outcome plentiful;
};

void PrintTo(const LimitSweepCase& c, std::ostream* os) {
  *os << c.label;
}

// Every address-space limit, a page apart, from the smallest at which main is reached up to
// the one at which the run ends as with plenty of memory. Wherever memory runs out on the way
// (setting up the options, scanning, writing a listing), the run ends with the out-of-memory
// line and status 1; it never dies by a signal, as it would if running out were left to the C++
// runtime, which itself may have no memory left to report it with.
class OutOfMemorySweepTest : public ::testing::TestWithParam<LimitSweepCase> {};

TEST_P(OutOfMemorySweepTest, EveryLimitEndsWithTheOutputOrTheLine) {
  if (kUnderAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer needs more address space than any useful limit";
  const LimitSweepCase& c = GetParam();
  const rlim_t mainLimit = smallestLimitReachingMain(c.argv);
  ASSERT_GT(mainLimit, 0u) << "main is not reached even with 256 MiB of address space";
  for (rlim_t limit = mainLimit;; limit += kPage) {
    ASSERT_LE(limit, kAmpleLimit) << "the run never ends as with plenty of memory";
    const RunResult result = runQuizWithin(limit, c.argv);
    // Start-up needs slightly different amounts from run to run (the stack's place is random).
    if (!reachedMain(result))
      continue;
    if (endsAs(result, c.plentiful))
      break;
    SCOPED_TRACE("address-space limit " + std::to_string(limit) + ", " +
                 std::to_string(limit - mainLimit) + " bytes above the smallest reaching main");
    expectOutOfMemory(result, c.plentiful, c.argv[0]);
    if (HasFailure())
      return;  // the first limit that fails says enough
  }
}

INSTANTIATE_TEST_SUITE_P(
    HostileInputsTest, OutOfMemorySweepTest,
    ::testing::Values(
        LimitSweepCase{"Help", kHelpArgs, {"", quizUsage("quiz"), 0}},
        // The value is stored in memory beyond what start-up has set aside.
        LimitSweepCase{
            "Report",
            {"quiz", "-word=w", "-numb=7", "-fork", "--svar", kLongValue.first, "a"},
            {quizReport(
                 {.word = "w", .numb = 7, .fork = true, .svar = kLongValue.first, .tail = {"a"}}),
             "", 0}},
        LimitSweepCase{"Error", kErrorArgs, {"", kError, 2}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
