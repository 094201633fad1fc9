// CallbackKind and CallbackSwitchKind: occurrences handed to the program's own function.
#include "quiz/kinds/callback_kind.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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
  EXPECT_EQ(scanMessage(options, {"-v=2"}), "invalid value \"2\" for flag -v: only alone");
  EXPECT_EQ(*verbosity, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"true", "true", "true", "2"}));
  EXPECT_EQ(testing_kinds::listing(options), "Usage of prog:\n  -v\n    \tsay more\n");
}

TEST(CallbackSwitchKind, WithNoHandlerCountsEveryOccurrenceAndStopsAtTheLargestCount) {
  OptionSet options;
  std::int64_t* count = options.declare("c", INT64_MAX - 1, Usage("count"), CallbackSwitchKind());
  EXPECT_EQ(scanMessage(options, {"-c"}), "completed");
  EXPECT_EQ(*count, INT64_MAX);
  EXPECT_EQ(scanMessage(options, {"-c"}), "invalid value \"true\" for flag -c: value out of range");
  EXPECT_EQ(*count, INT64_MAX);
  // Named rather than given, the kind is made by its own default.
  std::int64_t* named = options.declare<CallbackSwitchKind>("d", 0, Usage("count"));
  EXPECT_EQ(scanMessage(options, {"-d", "-d"}), "completed");
  EXPECT_EQ(*named, 2);
}

}  // namespace
}  // namespace quiz
