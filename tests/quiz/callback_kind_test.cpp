// CallbackKind and CallbackSwitchKind: occurrences handed to the program's own function.
#include "quiz/kinds/callback_kind.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/options.hpp"
#include "tests/quiz/kind_test_support.hpp"

namespace quiz {
namespace {

using testing_kinds::scanMessage;

TEST(CallbackKind, HandsEachOccurrenceToTheHandlerAndKeepsTheLastItTook) {
  std::vector<std::string> seen;
  OptionSet options;
  std::string* user = options.declare(
      "user", "", Usage("run as"),
      CallbackKind(
          [&seen](std::string_view text) -> std::optional<std::string> {
            seen.emplace_back(text);
            if (text.find(' ') != std::string_view::npos)
              return "no spaces in user names, found in \"" + std::string(text) + "\"";
            if (text == "nobody")
              return "";
            return std::nullopt;
          },
          "name"));
  EXPECT_EQ(scanMessage(options, {"-user", "ann", "-user=bob"}), "completed");
  EXPECT_EQ(*user, "bob");
  EXPECT_EQ(options.lookup("user")->value, "bob");
  EXPECT_EQ(scanMessage(options, {"-user=a b"}),
            "invalid value \"a b\" for flag -user: no spaces in user names, found in \"a b\"");
  EXPECT_EQ(scanMessage(options, {"-user=nobody"}),
            "invalid value \"nobody\" for flag -user: refused");
  EXPECT_EQ(*user, "bob");
  EXPECT_EQ(seen, (std::vector<std::string>{"ann", "bob", "a b", "nobody"}));
  EXPECT_EQ(testing_kinds::listing(options), "Usage of prog:\n  -user name\n    \trun as\n");
}

TEST(CallbackKind, WithNoHandlerTakesEveryText) {
  OptionSet options;
  std::string* note = options.declare("note", "hi", Usage("a note"), CallbackKind());
  EXPECT_EQ(scanMessage(options, {"-note", ""}), "completed");
  EXPECT_EQ(*note, "");
  EXPECT_EQ(options.lookup("note")->kind, "value");
  EXPECT_EQ(options.lookup("note")->defaultText, "hi");
}

TEST(CallbackSwitchKind, StandsAloneAndCountsTheOccurrencesItsHandlerTakes) {
  std::vector<std::string> seen;
  OptionSet options;
  std::int64_t* verbosity = options.declare(
      "v", 0, Usage("say more"), CallbackSwitchKind([&seen](std::string_view text) {
        seen.emplace_back(text);
        return text == "true" ? std::nullopt : std::optional<std::string>("only alone");
      }));
  EXPECT_EQ(scanMessage(options, {"-v", "-v", "--v", "file"}), "completed");
  EXPECT_EQ(*verbosity, 3);
  EXPECT_EQ(options.tail().size(), 1u);  // "file" was not taken as a value
  EXPECT_EQ(options.lookup("v")->value, "3");
  EXPECT_FALSE(options.lookup("v")->takesValue);
  EXPECT_EQ(scanMessage(options, {"-v=1"}), "invalid boolean value \"1\" for -v: only alone");
  EXPECT_EQ(*verbosity, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"true", "true", "true", "1"}));
  EXPECT_EQ(testing_kinds::listing(options), "Usage of prog:\n  -v\n    \tsay more\n");
}

// What a run of occurrences of a counting switch gives, from a count of 0.
struct SwitchCase {
  std::vector<const char*> args;
  std::string message;             // "completed", or the whole message of the refusal
  std::int64_t count;              // the count after the scan
  std::vector<std::string> heard;  // the texts the handler was given, in order
};

void PrintTo(const SwitchCase& c, std::ostream* out) {
  for (const char* arg : c.args)
    *out << arg << ' ';
}

class CallbackSwitchValues : public testing::TestWithParam<SwitchCase> {};

// An occurrence's text is a truth value, as a boolean's is: a true spelling counts one and goes
// to the handler, a false spelling counts nothing and does not reach it, and any other text is
// refused as a boolean option refuses it. The counts and messages are written out by hand.
TEST_P(CallbackSwitchValues, CountOnlyTrueOccurrences) {
  const SwitchCase& c = GetParam();
  std::vector<std::string> heard;
  OptionSet options;
  std::int64_t* count = options.declare(
      "v", 0, Usage("say more"),
      CallbackSwitchKind([&heard](std::string_view text) -> std::optional<std::string> {
        heard.emplace_back(text);
        return std::nullopt;
      }));
  EXPECT_EQ(scanMessage(options, c.args), c.message);
  EXPECT_EQ(*count, c.count);
  EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallbackSwitchValues,
    testing::Values(
        SwitchCase{{"-v"}, "completed", 1, {"true"}},
        SwitchCase{{"-v=true"}, "completed", 1, {"true"}},
        SwitchCase{{"-v=1", "-v=t", "-v=T", "-v=TRUE", "-v=True"},
                   "completed",
                   5,
                   {"1", "t", "T", "TRUE", "True"}},
        SwitchCase{{"-v=false"}, "completed", 0, {}},
        SwitchCase{{"-v=0", "-v=f", "-v=F", "-v=FALSE", "-v=False"}, "completed", 0, {}},
        SwitchCase{{"-v", "-v", "-v=false", "-v"}, "completed", 3, {"true", "true", "true"}},
        SwitchCase{
            {"-v", "-v=x", "-v"}, "invalid boolean value \"x\" for -v: parse error", 1, {"true"}},
        SwitchCase{{"-v=2"}, "invalid boolean value \"2\" for -v: parse error", 0, {}},
        SwitchCase{{"-v="}, "invalid boolean value \"\" for -v: parse error", 0, {}},
        SwitchCase{{"-v=yes"}, "invalid boolean value \"yes\" for -v: parse error", 0, {}},
        SwitchCase{{"-v=tRUE"}, "invalid boolean value \"tRUE\" for -v: parse error", 0, {}},
        SwitchCase{{"-v=-1"}, "invalid boolean value \"-1\" for -v: parse error", 0, {}}),
    [](const testing::TestParamInfo<SwitchCase>& info) {
      return "Case" + std::to_string(info.index);
    });

// A text the switch refuses is refused as a boolean option refuses the same text.
TEST(CallbackSwitchKind, RefusesWhatABooleanRefusesInTheSameWords) {
  for (const char* arg : {"-v=x", "-v=2", "-v=", "-v=on", "-v=true "}) {
    OptionSet counting;
    counting.declare("v", 0, Usage("say more"), CallbackSwitchKind());
    OptionSet boolean;
    boolean.declare<BooleanKind>("v", false, Usage("say more"));
    const std::string refusal = scanMessage(boolean, {arg});
    EXPECT_NE(refusal, "completed") << arg;
    EXPECT_EQ(scanMessage(counting, {arg}), refusal) << arg;
  }
}

// set() and the parse of one occurrence read the text in the same way.
TEST(CallbackSwitchKind, SetAndParseReadTruthValues) {
  OptionSet options;
  std::int64_t* count = options.declare("v", 2, Usage("say more"), CallbackSwitchKind());
  EXPECT_TRUE(options.set("v", "false").completed());
  EXPECT_EQ(*count, 2);
  EXPECT_TRUE(options.set("v", "T").completed());
  EXPECT_EQ(*count, 3);
  EXPECT_EQ(options.set("v", "maybe").message,
            "invalid boolean value \"maybe\" for -v: parse error");
  EXPECT_EQ(*count, 3);
  const CallbackSwitchKind kind;
  struct ParseCase {
    std::string_view text;
    std::int64_t count;
    std::string_view failure;
  };
  for (const ParseCase& c :
       {ParseCase{"true", 1, ""}, ParseCase{"1", 1, ""}, ParseCase{"false", 0, ""},
        ParseCase{"F", 0, ""}, ParseCase{"x", 0, "parse error"}}) {
    const Parsed<std::int64_t> parsed = kind.parse(c.text);
    EXPECT_EQ(parsed.failure, c.failure) << c.text;
    EXPECT_EQ(parsed.value, c.count) << c.text;
  }
}

TEST(CallbackSwitchKind, WithNoHandlerCountsEveryOccurrenceAndStopsAtTheLargestCount) {
  OptionSet options;
  std::int64_t* count = options.declare("c", INT64_MAX - 1, Usage("count"), CallbackSwitchKind());
  EXPECT_EQ(scanMessage(options, {"-c"}), "completed");
  EXPECT_EQ(*count, INT64_MAX);
  EXPECT_THAT(scanMessage(options, {"-c"}), testing::EndsWith(" -c: value out of range"));
  EXPECT_EQ(scanMessage(options, {"-c=1"}),
            "invalid boolean value \"1\" for -c: value out of range");
  EXPECT_EQ(scanMessage(options, {"-c=false"}), "completed");  // nothing to count: no overflow
  EXPECT_EQ(*count, INT64_MAX);
  // Named rather than given, the kind is made by its own default.
  std::int64_t* named = options.declare<CallbackSwitchKind>("d", 0, Usage("count"));
  EXPECT_EQ(scanMessage(options, {"-d", "-d"}), "completed");
  EXPECT_EQ(*named, 2);
}

}  // namespace
}  // namespace quiz
