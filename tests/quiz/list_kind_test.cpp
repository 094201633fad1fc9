// ListKind: an option given again and again, each occurrence adding to a list.
#include "quiz/kinds/list_kind.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quiz/kinds/callback_kind.hpp"
#include "quiz/kinds/choice_kind.hpp"
#include "quiz/kinds/path_kind.hpp"
#include "quiz/options.hpp"
#include "tests/quiz/kind_test_support.hpp"

namespace quiz {
namespace {

using testing_kinds::scanMessage;
using Strings = std::vector<std::string>;
using Integers = std::vector<std::int64_t>;

TEST(ListKind, TheFirstOccurrenceReplacesTheDefaultAndTheNextOnesAppend) {
  OptionSet options;
  Strings* dirs = options.declare("I", Strings{"/usr/include"}, Usage("include directory"),
                                  ListKind<StringKind>());
  // Each spelling adds one element: "a" comes from the next argument, "b" from after the equals
  // sign, and the empty argument after --I counts as an element, not as a missing value. "tail"
  // follows a complete option, so it is not added to the list.
  EXPECT_EQ(scanMessage(options, {"-I", "a", "-I=b", "--I", "", "tail"}), "completed");
  EXPECT_EQ(*dirs, (Strings{"a", "b", ""}));
  // A later scan or set keeps adding: the default was replaced once.
  EXPECT_TRUE(options.set("I", "c").completed());
  EXPECT_EQ(*dirs, (Strings{"a", "b", "", "c"}));
  // The shown value quotes each element, which keeps the empty third one visible.
  EXPECT_EQ(options.lookup("I")->value, "[\"a\", \"b\", \"\", \"c\"]");
}

TEST(ListKind, WithNoOccurrenceTheDefaultStays) {
  OptionSet options;
  Integers* ports =
      options.declare("port", Integers{80, 443}, Usage("port"), ListKind<IntegerKind>());
  // A scan that succeeds without meeting the option must not clear its default; only an occurrence
  // does that.
  EXPECT_EQ(scanMessage(options, {"x"}), "completed");
  EXPECT_EQ(*ports, (Integers{80, 443}));
}

TEST(ListKind, SplitsAnOccurrenceOnlyWhenASeparatorIsSet) {
  OptionSet options;
  Strings* whole = options.declare("tag", Strings{}, Usage("tag"), ListKind<StringKind>());
  Integers* split =
      options.declare("n", Integers{9}, Usage("numbers"), ListKind<IntegerKind>().splitAt(','));
  // With ',' set, "1,0x2" gives 1 and 2, and the later "3" is appended, so the default 9 is gone.
  // The tag option has no separator, so its comma stays inside a single element.
  EXPECT_EQ(scanMessage(options, {"-tag=a,b", "-n=1,0x2", "-n", "3"}), "completed");
  EXPECT_EQ(*whole, (Strings{"a,b"}));
  EXPECT_EQ(*split, (Integers{1, 2, 3}));
}

// A piece the element kind refuses refuses the whole occurrence with the element's reason; the
// list keeps what it had, and a refused first occurrence leaves the default to be replaced.
TEST(ListKind, ARefusedPieceRefusesTheWholeOccurrence) {
  OptionSet options;
  Integers* numbers =
      options.declare("n", Integers{9}, Usage("numbers"), ListKind<IntegerKind>().splitAt(','));
  // The 1 before the bad piece is readable, yet it must not reach the list: the default 9 is still
  // there and the option does not count as set.
  EXPECT_EQ(scanMessage(options, {"-n=1,x,3"}), "invalid value \"1,x,3\" for flag -n: parse error");
  EXPECT_EQ(*numbers, (Integers{9}));
  EXPECT_FALSE(options.wasSet("n"));
  // A trailing separator leaves an empty last piece, which the integer kind refuses. The scan
  // stops there, so "-n=2" is never read; otherwise the final list would also hold a 2.
  EXPECT_EQ(scanMessage(options, {"-n=1,", "-n=2"}),
            "invalid value \"1,\" for flag -n: parse error");
  // After two refusals, 4,5 is still the first accepted occurrence and replaces 9. The overflow
  // that follows fails the scan but does not undo what was already stored.
  EXPECT_EQ(scanMessage(options, {"-n=4,5", "-n=99999999999999999999"}),
            "invalid value \"99999999999999999999\" for flag -n: value out of range");
  EXPECT_EQ(*numbers, (Integers{4, 5}));
}

TEST(ListKind, ShowsTheElementWordAndTheDefaultList) {
  OptionSet options;
  // The quotes inside the second element check that the listing escapes them, so that they cannot
  // be taken for the end of the element.
  options.declare("I", Strings{"/usr/include", "a \"b\""}, Usage("include directory"),
                  ListKind<PathKind>());
  options.declare("n", Integers{1, 2}, Usage("numbers"), ListKind<IntegerKind>());
  options.declare("z", Integers{}, Usage("none by default"), ListKind<IntegerKind>());
  EXPECT_EQ(testing_kinds::listing(options),
            "Usage of prog:\n"
            "  -I path...\n    \tinclude directory (default [\"/usr/include\", \"a \\\"b\\\"\"])\n"
            "  -n int...\n    \tnumbers (default [1, 2])\n"
            "  -z int...\n    \tnone by default\n");
  // An empty list counts as zero, so the listing leaves out its default, while lookup still shows
  // it as "[]".
  EXPECT_EQ(options.lookup("z")->value, "[]");
  EXPECT_TRUE(options.lookup("I")->valueIsPath);
  EXPECT_FALSE(options.lookup("n")->valueIsPath);
}

TEST(ListKind, OfChoicesOffersTheWordsAndGivesTheirReason) {
  OptionSet options;
  Strings* checks = options.declare("check", Strings{}, Usage("checks to run"),
                                    ListKind<ChoiceKind>(ChoiceKind{"lint", "test"}).splitAt('+'));
  EXPECT_EQ(scanMessage(options, {"-check=lint+test"}), "completed");
  EXPECT_EQ(*checks, (Strings{"lint", "test"}));
  // The reason is about "docs" alone, but the message quotes the whole occurrence as typed.
  EXPECT_EQ(scanMessage(options, {"-check=lint+docs"}),
            "invalid value \"lint+docs\" for flag -check: must be one of lint, test");
  EXPECT_EQ(options.lookup("check")->kind, "lint|test...");
  EXPECT_EQ(options.lookup("check")->words.size(), 2u);
}

TEST(ListKind, OfBooleansStandsAloneAsABooleanDoes) {
  OptionSet options;
  // std::vector<bool> yields proxies instead of bool references, so this instantiation also checks
  // that the list code does not depend on real references to elements.
  std::vector<bool>* flags =
      options.declare("b", std::vector<bool>{}, Usage("flags"), ListKind<BooleanKind>());
  // A bare -b adds true and takes no following argument, so "x" is left alone instead of being
  // refused as a boolean.
  EXPECT_EQ(scanMessage(options, {"-b", "-b=false", "-b", "x"}), "completed");
  EXPECT_EQ(*flags, (std::vector<bool>{true, false, true}));
  // The list also takes on the boolean wording of the message, which differs from the general
  // "invalid value ... for flag".
  EXPECT_EQ(scanMessage(options, {"-b=maybe"}),
            "invalid boolean value \"maybe\" for -b: parse error");
}

// An element kind whose constructor is explicit is made by its own default when none is given.
TEST(ListKind, MakesAnElementKindWithAnExplicitConstructor) {
  OptionSet options;
  Strings* notes = options.declare("note", Strings{}, Usage("notes"), ListKind<CallbackKind>());
  // "-note=" does give a value, an empty one, so it adds an element.
  EXPECT_EQ(scanMessage(options, {"-note=a", "-note="}), "completed");
  EXPECT_EQ(*notes, (Strings{"a", ""}));
  EXPECT_EQ(options.lookup("note")->kind, "value...");
}

}  // namespace
}  // namespace quiz
