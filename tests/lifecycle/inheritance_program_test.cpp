// The built inheritance program, run as a child: exact stdout bytes, empty stderr, status 0,
// whatever the arguments and whether stdout is a pipe or a file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::Stream;

// The last line is unterminated; it only appears because the stream is flushed at exit.
constexpr const char* kExpectedOutput =
    "ctor Human\n"
    "ctor Employee\n"
    "Ezbo 20 87000\n"
    "Circle\n"
    "DADCB~B~C~D~A~D";

struct RunCase {
  const char* label;
  std::vector<std::string> argv;
  Stream out;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.label;
}

class InheritanceProgramTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(InheritanceProgramTest, WritesTheFixedTraceAndExitsCleanly) {
  RunOptions options;
  options.out = GetParam().out;
  // The circle is never freed by design; a sanitizer build is told so, and nothing more.
  options.environment = {std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") +
                         INHERITANCE_LSAN_SUPPRESSIONS};

  const auto result = runProgram(INHERITANCE_PATH, GetParam().argv, options);

  EXPECT_EQ(result.out, kExpectedOutput);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, InheritanceProgramTest,
    ::testing::Values(
        RunCase{"NoArgumentsToPipe", {"inheritance"}, Stream::captured},
        RunCase{"NoArgumentsToFile", {"inheritance"}, Stream::file},
        RunCase{"ArgumentsToPipe", {"inheritance", "x", "y"}, Stream::captured},
        RunCase{"ArgumentsToFile", {"inheritance", "x", "y"}, Stream::file},
        RunCase{"OptionLikeArguments", {"inheritance", "--help", "-h", ""}, Stream::captured}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
