// Declarations the option set refuses, and what a program can ask of it after a scan: which
// options were set, one option by name, setting one by name, and every option in turn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"

namespace quiz {
namespace {

struct RefusedName {
  std::string label;  // names the case in test listings
  std::string name;
  std::string message;
};

void PrintTo(const RefusedName& refused, std::ostream* out) {
  *out << refused.label;
}

class RefusedDeclaration : public testing::TestWithParam<RefusedName> {
 protected:
  RefusedDeclaration() { options.declare<StringKind>("word", "foo", Usage("a string")); }
  OptionSet options;
};

TEST_P(RefusedDeclaration, IsNamedByCheckName) {
  EXPECT_EQ(options.checkName(GetParam().name), GetParam().message);
}

// Refused in every build type, by each way of declaring, before the listing could show it.
TEST_P(RefusedDeclaration, StopsTheProgramWithTheMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string& name = GetParam().name;
  const auto says = testing::HasSubstr("quiz options: " + GetParam().message + "\n");
  EXPECT_DEATH(options.declare<IntegerKind>(name, 1, Usage("n")), says);
  EXPECT_DEATH(options.declare<BooleanKind>(name, false, Usage("b")), says);
  std::string variable;
  EXPECT_DEATH(options.bind<StringKind>(variable, name, "x", Usage("s")), says);
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedDeclaration,
    testing::Values(
        RefusedName{"empty", "", "an option needs a name"},
        RefusedName{"leading_dash", "-word",
                    "option \"-word\" begins with \"-\"; declare the name without dashes"},
        RefusedName{"two_dashes", "--x",
                    "option \"--x\" begins with \"-\"; declare the name without dashes"},
        RefusedName{"equals", "a=b",
                    "option \"a=b\" contains \"=\", which ends a name on the command line"},
        RefusedName{"nul", std::string("a\0b", 3),
                    "option \"a\\x00b\" contains a NUL byte, which no argument can hold"},
        RefusedName{"twice", "word", "option \"word\" is declared twice"}));

TEST(AcceptedDeclaration, NamesThatCanBeTypedAreAccepted) {
  OptionSet options;
  for (std::string_view name : {"x", "h", "help", "Word", "a-b", "a.b", "\xc3\xa9t\xc3\xa9", "1"})
    EXPECT_EQ(options.checkName(name), std::nullopt) << name;
}

// Short names are checked eight bytes at a time: a bad byte must be found wherever it lies, and
// the bytes next to "=" and NUL, or with the high bit set, must pass, in names of every length.
TEST(AcceptedDeclaration, EveryByteOfANameIsCheckedWhateverItsLength) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (std::size_t length = 1; length <= 10; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const char good : {'<', '>', '\x01', ' ', '\x7f', '\x80', '\xbd', '\xff', 'z'}) {
        std::string name(length, 'n');
        name[at] = good;
        OptionSet options;
        options.declare<IntegerKind>(name, 1, Usage("u"));
        EXPECT_TRUE(options.lookup(name).has_value()) << testing::PrintToString(name);
      }
      for (const char bad : {'=', '\0'}) {
        std::string name(length, 'n');
        name[at] = bad;
        OptionSet options;
        const std::optional<std::string> message = options.checkName(name);
        ASSERT_TRUE(message.has_value()) << testing::PrintToString(name);
        EXPECT_DEATH(options.declare<IntegerKind>(name, 1, Usage("u")),
                     testing::HasSubstr("quiz options: " + *message + "\n"));
      }
    }
    std::string dashed(length, 'n');
    dashed[0] = '-';
    OptionSet options;
    EXPECT_DEATH(options.declare<IntegerKind>(dashed, 1, Usage("u")),
                 testing::HasSubstr("begins with \"-\""));
  }
}

// Declaring "h" makes -h an ordinary option; -help still asks for help.
TEST(AcceptedDeclaration, DeclaredHIsAnOrdinaryOption) {
  OptionSet options;
  std::int64_t* h = options.declare<IntegerKind>("h", 0, Usage("height"));
  const char* const shortForm[] = {"-h", "7"};
  ASSERT_TRUE(options.scan(shortForm).completed());
  EXPECT_EQ(*h, 7);
  const char* const longForm[] = {"--help"};
  EXPECT_EQ(options.scan(longForm).kind, ScanOutcome::Kind::helpRequested);
}

// helpNames: "h" and "help", in that order, less those an option has as its name or an alias;
// a declared positional's name is no option name.
struct HelpNamesCase {
  std::string label;
  Settings settings;
  void (*declare)(OptionSet&);
  std::vector<std::string_view> names;
};

void PrintTo(const HelpNamesCase& c, std::ostream* out) {
  *out << c.label;
}

class HelpNames : public testing::TestWithParam<HelpNamesCase> {};

TEST_P(HelpNames, AreTheHelpNamesNoOptionHas) {
  OptionSet options(GetParam().settings);
  GetParam().declare(options);
  EXPECT_EQ(options.helpNames(), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HelpNames,
    testing::Values(
        HelpNamesCase{"none_declared", Settings{}, [](OptionSet&) {}, {"h", "help"}},
        HelpNamesCase{"others_declared",
                      Settings{},
                      [](OptionSet& o) {
                        o.declare<BooleanKind>("H", false, Usage("u"));
                        o.declare<BooleanKind>("helps", false, Usage("u"));
                        o.declare<BooleanKind>("hel", false, Usage("u"));
                      },
                      {"h", "help"}},
        HelpNamesCase{"h_declared",
                      Settings{},
                      [](OptionSet& o) { o.declare<IntegerKind>("h", 0, Usage("height")); },
                      {"help"}},
        HelpNamesCase{"help_declared",
                      Settings{},
                      [](OptionSet& o) { o.declare<BooleanKind>("help", false, Usage("u")); },
                      {"h"}},
        HelpNamesCase{"both_declared",
                      Settings{},
                      [](OptionSet& o) {
                        o.declare<BooleanKind>("help", false, Usage("u"));
                        o.declare<BooleanKind>("h", false, Usage("u"));
                      },
                      {}},
        HelpNamesCase{"h_as_alias",
                      Settings{},
                      [](OptionSet& o) {
                        o.declare<BooleanKind>("human", false, Usage("u"));
                        o.addAlias("human", "h");
                      },
                      {"help"}},
        HelpNamesCase{"help_as_alias",
                      Settings{},
                      [](OptionSet& o) {
                        o.declare<BooleanKind>("manual", false, Usage("u"));
                        o.addAlias("manual", "help");
                      },
                      {"h"}},
        HelpNamesCase{"version_option_named_help",
                      Settings{.version = "prog 1", .versionOption = "help"},
                      [](OptionSet&) {},
                      {"h"}},
        HelpNamesCase{"positional_named_h",
                      Settings{},
                      [](OptionSet& o) {
                        o.declarePositional<StringKind>("h", "", Usage("u"), Presence::optional);
                      },
                      {"h", "help"}}),
    [](const auto& info) { return info.param.label; });

// What helpNames answers is what a scan does: a name it gives asks for help, any other is the
// option's.
TEST(HelpNamesScanned, AskForHelp) {
  OptionSet options;
  std::int64_t* h = options.declare<IntegerKind>("h", 0, Usage("height"));
  for (const std::string_view name : options.helpNames()) {
    const std::string arg = "-" + std::string(name);
    const char* const args[] = {arg.c_str()};
    EXPECT_EQ(options.scan(args).kind, ScanOutcome::Kind::helpRequested) << name;
  }
  const char* const args[] = {"-h", "3"};
  ASSERT_TRUE(options.scan(args).completed());
  EXPECT_EQ(*h, 3);
}

// Names that share their first bytes, are prefixes of one another or are longer than eight bytes
// must each find exactly themselves.
TEST(Lookup, FindsEachNameAmongNeighbours) {
  const std::vector<std::string> names = {"a",        "ab",        "abcdefg",   "abcdefgh",
                                          "abcdefgi", "abcdefghi", "abcdefghj", "abcdefghij",
                                          "b",        "\xff",      "\xff\xff"};
  OptionSet options;
  std::vector<std::int64_t*> handles;
  for (std::size_t i = 0; i < names.size(); ++i)
    handles.push_back(options.declare<IntegerKind>(names[i], 0, Usage("u")));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string arg = "-" + names[i] + "=" + std::to_string(i + 1);
    const char* const args[] = {arg.c_str()};
    ASSERT_TRUE(options.scan(args).completed()) << names[i];
    EXPECT_EQ(*handles[i], static_cast<std::int64_t>(i + 1)) << names[i];
    EXPECT_EQ(options.lookup(names[i])->name, names[i]);
  }
  for (std::string_view missing : {"", "abc", "abcdefghk", "abcdefghijk", "ba", "\xfe"})
    EXPECT_FALSE(options.lookup(missing).has_value()) << missing;
  EXPECT_FALSE(options.lookup(std::string_view("a\0", 2)).has_value());
  EXPECT_FALSE(options.lookup(std::string_view("abcdefgh\0", 9)).has_value());
}

// The program's own four options, for asking questions of after a scan.
class AfterScan : public testing::Test {
 protected:
  AfterScan() { options.bind<StringKind>(svar, "svar", "bar", Usage("a string var")); }

  OptionSet options;
  std::string* word = options.declare<StringKind>("word", "foo", Usage("a string"));
  std::int64_t* numb = options.declare<IntegerKind>("numb", 42, Usage("an int"));
  bool* fork = options.declare<BooleanKind>("fork", false, Usage("a bool"));
  std::string svar;
};

TEST_F(AfterScan, WasSetTellsWhichOptionsTheScanSet) {
  // Setting an option to its default still counts as setting it; a failed value does not.
  const char* const args[] = {"-numb=42", "--fork=false", "-word", "x", "-numb=bad"};
  EXPECT_EQ(options.scan(args).kind, ScanOutcome::Kind::error);
  EXPECT_TRUE(options.wasSet("numb"));
  EXPECT_TRUE(options.wasSet("fork"));
  EXPECT_TRUE(options.wasSet("word"));
  EXPECT_FALSE(options.wasSet("svar"));
  EXPECT_FALSE(options.wasSet("nope"));
  EXPECT_FALSE(options.wasSet("h"));
}

TEST_F(AfterScan, LookupGivesKindDefaultUsageAndCurrentValue) {
  const char* const args[] = {"-numb=0x10", "-word=a\tb"};
  ASSERT_TRUE(options.scan(args).completed());

  const std::optional<OptionInfo> numbInfo = options.lookup("numb");
  ASSERT_TRUE(numbInfo.has_value());
  EXPECT_EQ(numbInfo->name, "numb");
  EXPECT_EQ(numbInfo->kind, "int");
  EXPECT_EQ(numbInfo->usage, "an int");
  EXPECT_EQ(numbInfo->defaultText, "42");
  EXPECT_EQ(numbInfo->value, "16");
  EXPECT_TRUE(numbInfo->wasSet);

  const std::optional<OptionInfo> forkInfo = options.lookup("fork");
  ASSERT_TRUE(forkInfo.has_value());
  EXPECT_EQ(forkInfo->kind, "bool");
  EXPECT_EQ(forkInfo->defaultText, "false");
  EXPECT_EQ(forkInfo->value, "false");
  EXPECT_FALSE(forkInfo->wasSet);

  EXPECT_EQ(options.lookup("word")->value, "a\tb");  // the value's text, not its quoted form
  EXPECT_EQ(options.lookup("svar")->defaultText, "bar");
  EXPECT_FALSE(options.lookup("Word").has_value());
  EXPECT_FALSE(options.lookup("").has_value());
}

TEST_F(AfterScan, SetByNameConvertsAndMarksTheOption) {
  EXPECT_TRUE(options.set("numb", "-0b101").completed());
  EXPECT_EQ(*numb, -5);
  EXPECT_TRUE(options.set("fork", "T").completed());
  EXPECT_TRUE(*fork);
  EXPECT_TRUE(options.set("svar", "").completed());
  EXPECT_EQ(svar, "");
  EXPECT_TRUE(options.wasSet("numb"));
  EXPECT_TRUE(options.wasSet("svar"));
  EXPECT_FALSE(options.wasSet("word"));
}

// set(name, text) fails exactly as scanning "-name=text" does, and leaves the value alone.
TEST_F(AfterScan, SetByNameFailsAsScanningDoes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"numb", "abc"}, {"numb", "99999999999999999999"},
      {"numb", ""},    {"fork", "yes"},
      {"fork", ""},    {"nope", "1"},
      {"Fork", "1"}};
  for (const auto& [name, text] : cases) {
    const std::string arg = "-" + name + "=" + text;
    const char* const args[] = {arg.c_str()};
    OptionSet reference;
    reference.declare<IntegerKind>("numb", 42, Usage("an int"));
    reference.declare<BooleanKind>("fork", false, Usage("a bool"));
    const ScanOutcome scanned = reference.scan(args);

    const ScanOutcome set = options.set(name, text);
    EXPECT_EQ(set.kind, ScanOutcome::Kind::error) << arg;
    EXPECT_EQ(set.message, scanned.message) << arg;
  }
  EXPECT_EQ(*numb, 42);
  EXPECT_FALSE(*fork);
  EXPECT_FALSE(options.wasSet("numb"));
}

// Names that scanning never looks up as they stand: set() treats them as no option at all, and
// never asks for help. A name no option can have is named as such, quoted, rather than as a
// spelling that would mean another option on the command line.
TEST_F(AfterScan, SetByANameThatIsNoOptionIsAnError) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"help", "flag provided but not defined: -help"},
      {"h", "flag provided but not defined: -h"},
      {"-word", "bad flag name: \"-word\""},
      {"--numb", "bad flag name: \"--numb\""},
      {"word=a", "bad flag name: \"word=a\""},
      {"", "bad flag name: \"\""},
      {std::string("word\0", 5), "bad flag name: \"word\\x00\""},
  };
  for (const auto& [name, message] : cases) {
    for (const std::string_view text : {"", "x", "1"}) {
      const ScanOutcome outcome = options.set(name, text);
      EXPECT_EQ(outcome.kind, ScanOutcome::Kind::error) << message;
      EXPECT_EQ(outcome.message, message);
    }
  }
  EXPECT_EQ(*word, "foo");
  EXPECT_FALSE(options.wasSet("word"));
}

TEST_F(AfterScan, VisitGoesThroughEveryOptionInListingOrder) {
  const char* const args[] = {"-svar=s", "-fork"};
  ASSERT_TRUE(options.scan(args).completed());
  std::vector<std::string> seen;
  options.visit([&](const OptionInfo& info) {
    seen.push_back(std::string(info.name) + " " + std::string(info.kind) + " " + info.value +
                   (info.wasSet ? " set" : ""));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"fork bool true set", "numb int 42",
                                            "svar string s set", "word string foo"}));
}

}  // namespace
}  // namespace quiz
