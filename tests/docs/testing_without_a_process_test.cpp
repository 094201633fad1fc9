/*
 * Scans a literal argument array and collects the report in a string, so no child process is
 * needed.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "quiz/options.hpp"
#include "quiz/output.hpp"

TEST(Greeter, ReadsItsCountAndReportsABadOne) {
  quiz::OptionSet options;
  std::int64_t* n = options.declare<quiz::IntegerKind>("n", 1, quiz::Usage("count"));
  // There is no program name in front, and 0x10 is read as hexadecimal, giving 16.
  const char* const args[] = {"-n=0x10", "rest"};
  ASSERT_TRUE(options.scan(args).completed());
  EXPECT_EQ(*n, 16);
  ASSERT_EQ(options.tail().size(), 1u);
  EXPECT_STREQ(options.tail()[0], "rest");

  quiz::StringSink errors;
  // The listing shows the declared default 1, although n holds 16 by now.
  EXPECT_EQ(quiz::reportScanStop(options.set("n", "x"), options, "prog", errors), 2);
  EXPECT_EQ(errors.text(),
            "invalid value \"x\" for flag -n: parse error\n"
            "Usage of prog:\n"
            "  -n int\n"
            "    \tcount (default 1)\n");
}
