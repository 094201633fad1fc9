// MappedChoiceKind: words that stand for values of any type, an enum above all.
#include "quiz/kinds/mapped_choice_kind.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/kinds/choice_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/presentation/completion.hpp"
#include "quiz/presentation/man_page.hpp"
#include "quiz/settings.hpp"
#include "tests/quiz/kind_test_support.hpp"

namespace quiz {
namespace {

using testing_kinds::scanMessage;

enum class Level { low, high, max };

// The order of the pairs is the order in which the words appear in messages, listings and
// completions, so changing it here changes the expected texts below.
MappedChoiceKind<Level> levels() {
  return {{"low", Level::low}, {"high", Level::high}, {"max", Level::max}};
}

TEST(MappedChoiceKind, GivesTheValueOfTheWord) {
  OptionSet options;
  // The handle reads the option's current value, so `*level` follows every scan without a new
  // lookup.
  const OptionHandle<Level> level =
      options.option("level", Level::high, Usage("how hard to try"), levels());
  EXPECT_EQ(*level, Level::high);
  EXPECT_EQ(scanMessage(options, {"-level=max"}), "completed");
  EXPECT_EQ(*level, Level::max);
  EXPECT_EQ(scanMessage(options, {"-level", "low"}), "completed");
  EXPECT_EQ(*level, Level::low);
  // Only a whole word in its exact spelling matches: "Low" differs in case, "lo" is a prefix,
  // "low|high" is the listing's own notation, and "1" is the number behind Level::high.
  for (const char* refused : {"Low", "lo", "", "low|high", "1"}) {
    EXPECT_EQ(scanMessage(options, {"-level", refused}),
              std::string("invalid value \"")
                  .append(refused)
                  .append("\" for flag -level: must be one of low, high, max"));
  }
  // The value is still the one from the last completed scan. As the default is high, finding low
  // shows that a refused word neither stores anything nor puts the default back.
  EXPECT_EQ(*level, Level::low);
  EXPECT_EQ(options.lookup("level")->value, "low");
}

TEST(MappedChoiceKind, ShowsItsWordsInTheListingAndToLookup) {
  OptionSet options;
  Level level{};
  // The variable starts as low and the default is high, so "default high" in the listing comes
  // from the declaration and not from what the variable held before.
  options.bind(level, "level", Level::high, Usage("how hard to try"), levels());
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n"
            "  -level low|high|max\n    \thow hard to try (default high)\n");
  const std::optional<OptionInfo> info = options.lookup("level");
  // Stops the test here if the option is not found, since the lines below dereference the
  // optional.
  ASSERT_TRUE(info);
  EXPECT_EQ(info->kind, "low|high|max");
  EXPECT_EQ(info->defaultText, "high");
  EXPECT_EQ(std::vector<std::string>(info->words.begin(), info->words.end()),
            (std::vector<std::string>{"low", "high", "max"}));
}

// Any value type: two words may stand for one value, shown by the first; a default no word
// stands for shows no default.
TEST(MappedChoiceKind, MapsWordsToValuesOfAnyType) {
  OptionSet options;
  int* verbosity = options.declare(
      "verbosity", 2, Usage("how much to say"),
      MappedChoiceKind<int>{{"quiet", 0}, {"normal", 1}, {"loud", 2}, {"noisy", 2}});
  // A default needs no word: 7 is accepted and stored, although no command line could give it.
  int* unnamed =
      options.declare("unnamed", 7, Usage("no word for 7"), MappedChoiceKind<int>{{"one", 1}});
  EXPECT_EQ(scanMessage(options, {"-verbosity=noisy"}), "completed");
  EXPECT_EQ(*verbosity, 2);
  // The typed word is not kept. "noisy" stores 2, and going back from 2 finds "loud", the first
  // word with that value.
  EXPECT_EQ(options.lookup("verbosity")->value, "loud");
  EXPECT_EQ(*unnamed, 7);
  // The options are listed by name and not in the order of declaration, so "unnamed" comes first.
  // It has no "(default ...)" because 7 has no word.
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n"
            "  -unnamed one\n    \tno word for 7\n"
            "  -verbosity quiet|normal|loud|noisy\n    \thow much to say (default loud)\n");
}

TEST(MappedChoiceKind, RefusesNoWordsAndARepeatedWordWhenMade) {
  // In this style the child process runs the test binary afresh instead of continuing from a bare
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(MappedChoiceKind<int>(std::span<const std::pair<std::string_view, int>>()),
               "quiz options: ChoiceKind: no words to choose from");
  // The outer parentheses are needed: the preprocessor would take the commas inside the braces as
  // separating the macro's arguments. The word is refused even though its two values differ.
  EXPECT_DEATH((MappedChoiceKind<int>{{"a", 1}, {"a", 2}}),
               "quiz options: ChoiceKind: word \"a\" is given twice");
}

// The completion scripts and the manual page offer a mapped choice's words exactly as they offer
// a plain choice's: the same declarations with ChoiceKind are the oracle.
class MappedChoicePresented : public testing::Test {
 protected:
  // Both sets are built from the same settings, so a difference in their output can come only from
  // the declarations.
  static constexpr Settings kSettings{.completion = writeCompletionFor};

  // The two declarations must stay alike in name, usage, default and order of words, or the
  // comparisons below fail for a reason other than the kind. The mapped default is a value, the
  // plain one its word.
  MappedChoicePresented() {
    mapped.declare("level", Level::low, Usage("how hard to try"), levels());
    plain.declare("level", "low", Usage("how hard to try"), ChoiceKind{"low", "high", "max"});
  }

  OptionSet mapped{kSettings};
  OptionSet plain{kSettings};
};

TEST_F(MappedChoicePresented, AsAPlainChoiceInEveryCompletionScript) {
  for (const Shell shell : {Shell::bash, Shell::zsh, Shell::fish}) {
    StringSink mappedScript;
    ASSERT_EQ(writeCompletion(mappedScript, mapped, shell, "prog"), std::nullopt);
    StringSink plainScript;
    ASSERT_EQ(writeCompletion(plainScript, plain, shell, "prog"), std::nullopt);
    const std::string script = mappedScript.take();
    EXPECT_EQ(script, plainScript.take());
    // Equal scripts alone would also pass if both left the words out, so each word is looked for
    // as well.
    for (const char* word : {"low", "high", "max"})
      EXPECT_NE(script.find(word), std::string::npos) << word;
  }
}

TEST_F(MappedChoicePresented, AsAPlainChoiceInTheManualPage) {
  const ManPageTexts texts{.programName = "prog", .summary = "tries"};
  StringSink mappedPage;
  writeManPage(mappedPage, mapped, texts);
  StringSink plainPage;
  writeManPage(plainPage, plain, texts);
  const std::string page = mappedPage.take();
  EXPECT_EQ(page, plainPage.take());
  // Checks the words themselves, which the comparison of the two pages cannot do if both lack
  // them.
  EXPECT_NE(page.find("One of: low, high, max"), std::string::npos) << page;
}

}  // namespace
}  // namespace quiz
