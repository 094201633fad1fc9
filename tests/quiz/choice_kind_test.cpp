// ChoiceKind: one word out of those given when the option is declared.
#include "quiz/kinds/choice_kind.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/options.hpp"
#include "tests/quiz/kind_test_support.hpp"

namespace quiz {
namespace {

using testing_kinds::scanMessage;

class ChoiceOption : public testing::Test {
 protected:
  OptionSet options;
  std::string* color = options.declare("color", "auto", Usage("when to color the output"),
                                       ChoiceKind{"auto", "always", "never"});
};

TEST_F(ChoiceOption, TakesExactlyOneOfItsWords) {
  EXPECT_EQ(scanMessage(options, {"-color=never"}), "completed");
  EXPECT_EQ(*color, "never");
  EXPECT_EQ(scanMessage(options, {"-color", "always"}), "completed");
  EXPECT_EQ(*color, "always");
  const std::vector<std::pair<const char*, std::string_view>> refused = {
      {"Never", "\"Never\""},
      {"nev", "\"nev\""},
      {"never ", "\"never \""},
      {"", "\"\""},
      {"auto|always", "\"auto|always\""},
      {"-color", "\"-color\""},
  };
  for (const auto& [text, quoted] : refused) {
    EXPECT_EQ(scanMessage(options, {"-color", text}),
              "invalid value " + std::string(quoted) +
                  " for flag -color: must be one of auto, always, never");
  }
  EXPECT_EQ(*color, "always");
}

TEST_F(ChoiceOption, ShowsItsWordsInTheListingAndToCompletion) {
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n"
            "  -color auto|always|never\n    \twhen to color the output (default auto)\n");
  const std::optional<OptionInfo> info = options.lookup("color");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->kind, "auto|always|never");
  EXPECT_EQ(info->defaultText, "auto");
  EXPECT_EQ(std::vector<std::string>(info->words.begin(), info->words.end()),
            (std::vector<std::string>{"auto", "always", "never"}));
}

// The option's own copy of the kind carries the words and the reason: the kind it was declared
// with may be gone.
TEST(ChoiceKind, TheOptionKeepsItsWordsWhenTheKindGivenIsGone) {
  OptionSet options;
  {
    const std::vector<std::string_view> words = {"fast", "small"};
    ChoiceKind kind(words);
    options.declare("mode", "", Usage("build for"), kind);
  }
  EXPECT_EQ(scanMessage(options, {"-mode=tiny"}),
            "invalid value \"tiny\" for flag -mode: must be one of fast, small");
  EXPECT_EQ(scanMessage(options, {"-mode=small"}), "completed");
  EXPECT_EQ(options.lookup("mode")->kind, "fast|small");
}

// A kind that offers no word, or one word twice, is a fault of the program, refused when the kind
// is made; one word, and words alike but for case, space or length, are fine.
TEST(ChoiceKind, RefusesNoWordsAndARepeatedWordWhenMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto says = [](const std::string& message) {
    return testing::HasSubstr("quiz options: " + message + "\n");
  };
  EXPECT_DEATH(ChoiceKind{}, says("ChoiceKind: no words to choose from"));
  EXPECT_DEATH(ChoiceKind(std::span<const std::string_view>()),
               says("ChoiceKind: no words to choose from"));
  EXPECT_DEATH((ChoiceKind{"auto", "never", "auto"}),
               says("ChoiceKind: word \"auto\" is given twice"));
  EXPECT_DEATH((ChoiceKind{"", "x", ""}), says("ChoiceKind: word \"\" is given twice"));

  const ChoiceKind single{"on"};
  EXPECT_EQ(single.parse("on").value, "on");
  EXPECT_EQ(single.parse("off").failure, "must be one of on");
  const ChoiceKind alike{"a", "A", "a ", "aa", ""};
  for (const std::string_view word : {"a", "A", "a ", "aa", ""})
    EXPECT_EQ(alike.parse(word).value, word);
}

}  // namespace
}  // namespace quiz
