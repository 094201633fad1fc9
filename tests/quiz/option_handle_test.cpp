// An option's handle: its settings do exactly what the calls by name do, it gives the option's
// value, and the kinds picked from a value's type.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/kinds/chrono_duration_kind.hpp"
#include "quiz/kinds/duration_kind.hpp"
#include "quiz/kinds/float_kind.hpp"
#include "quiz/kinds/integral_kind.hpp"
#include "quiz/kinds/unsigned_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"

namespace quiz {
namespace {

// The kind picked from each type, as the reference documents it.
static_assert(std::same_as<DefaultKind<bool>, BooleanKind>);
static_assert(std::same_as<DefaultKind<std::string>, StringKind>);
// A character pointer gets the string kind too, but the value is a std::string, as
// ValueOfDefaultKind shows below, so the option does not hold the pointer.
static_assert(std::same_as<DefaultKind<const char*>, StringKind>);
static_assert(std::same_as<DefaultKind<char*>, StringKind>);
static_assert(std::same_as<DefaultKind<std::string_view>, StringKind>);
static_assert(std::same_as<ValueOfDefaultKind<const char*>, std::string>);
// A variable binds only to a kind whose value is of its own type.
static_assert(BindsWithDefaultKind<std::string>);
// The picked kind's value would be a std::string, which a const char* variable cannot receive.
static_assert(!BindsWithDefaultKind<const char*>);
static_assert(std::same_as<DefaultKind<std::int64_t>, IntegerKind>);
static_assert(std::same_as<DefaultKind<std::uint64_t>, UnsignedKind>);
static_assert(std::same_as<DefaultKind<int>, IntegralKind<int>>);
// Const and reference are stripped before the kind is picked, so an lvalue passed through a
// template picks the same kind as its plain type.
static_assert(std::same_as<DefaultKind<const int&>, IntegralKind<int>>);
// The 8-bit integers count as numbers, although they are usually typedefs of signed char and
// unsigned char; plain char, further down, has no kind.
static_assert(std::same_as<DefaultKind<std::int8_t>, IntegralKind<std::int8_t>>);
static_assert(std::same_as<DefaultKind<std::uint8_t>, IntegralKind<std::uint8_t>>);
static_assert(std::same_as<DefaultKind<unsigned short>, IntegralKind<unsigned short>>);
// Where std::int64_t is long, as on 64-bit Linux, long long is a separate type of the same width
// and gets the kind made for itself.
static_assert(std::same_as<DefaultKind<long long>, IntegralKind<long long>>);
static_assert(std::same_as<DefaultKind<double>, FloatKind>);
static_assert(std::same_as<DefaultKind<float>, FloatingKind<float>>);
static_assert(std::same_as<DefaultKind<long double>, FloatingKind<long double>>);
// Nanoseconds have a kind of their own; other durations get ChronoDurationKind over their exact
// type, with a floating-point count too.
static_assert(std::same_as<DefaultKind<std::chrono::nanoseconds>, DurationKind>);
static_assert(
    std::same_as<DefaultKind<std::chrono::seconds>, ChronoDurationKind<std::chrono::seconds>>);
static_assert(std::same_as<DefaultKind<std::chrono::duration<double>>,
                           ChronoDurationKind<std::chrono::duration<double>>>);
// No kind is plain from these types: characters, enums, containers.
enum class Colour { red };
static_assert(!HasDefaultKind<char>);
static_assert(!HasDefaultKind<char32_t>);
static_assert(!HasDefaultKind<wchar_t>);
static_assert(!HasDefaultKind<Colour>);
static_assert(!HasDefaultKind<std::vector<int>>);
// And so no declaring call takes them without a kind.
template <typename T>
concept DeclaresWithoutKind = requires(OptionSet& set, T value) {
  // The concept holds only if all three calls compile, so a single refused call makes it false.
  set.option("x", value, Usage(""));
  set.declare("x", value, Usage(""));
  set.bind(value, "x", value, Usage(""));
};
// These positive cases give the negative ones their meaning: a mistake in the concept's
// expressions would make it false for every type.
static_assert(DeclaresWithoutKind<int>);
static_assert(DeclaresWithoutKind<std::chrono::milliseconds>);
static_assert(!DeclaresWithoutKind<char>);
static_assert(!DeclaresWithoutKind<Colour>);
// Code written for 1.0.0's declare keeps its pointer.
static_assert(
    std::same_as<decltype(std::declval<OptionSet&>().declare<IntegerKind>("n", 1, Usage(""))),
                 std::int64_t*>);

// A fixed environment in which JOBS is "9" and every other name is unset, so the results do not
// depend on the environment the tests run in. The name must not be null, as a string_view is made
// from it.
const char* environmentWithJobs(const char* name) {
  return std::string_view(name) == "JOBS" ? "9" : nullptr;
}

// One per-option setting, made by name and through a handle.
struct SettingCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  std::string label;
  std::function<void(OptionSet&)> byName;
  // The handle is passed by value, yet a setting made through the copy reaches the option in the
  // set.
  std::function<void(OptionHandle<int>)> byHandle;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a case instead of
// its raw bytes.
void PrintTo(const SettingCase& c, std::ostream* out) {
  *out << c.label;
}

// What a set shows of its option -jobs: its listing, what lookup tells, and what scans give.
std::string whatTheSetShows(OptionSet& set, const int& jobs) {
  // The listing and the lookup are taken before any scan, so they show the option as declared. The
  // set must have an option "jobs", as the lookup's result is dereferenced unchecked.
  StringSink sink;
  set.writeListing(sink, "prog");
  std::string shown = sink.take();
  const std::optional<OptionInfo> info = set.lookup("jobs");
  shown.append("\nplaceholder=").append(info->placeholder).append(" group=").append(info->group);
  shown.append(" required=").append(info->required ? "yes" : "no");
  shown.append(" variable=").append(info->environmentVariable).append(" aliases=");
  for (const std::string_view alias : info->aliases)
    shown.append(alias).append(",");
  // The empty scan shows the default, the environment's value or a missing required option; "-j=3"
  // depends on the alias, "-jobs=4" does not, and "-j=x" tells a bad value from an unknown name.
  const std::vector<std::vector<const char*>> scans = {{}, {"-j=3"}, {"-jobs=4"}, {"-j=x"}};
  for (const std::vector<const char*>& args : scans) {
    const ScanOutcome outcome = set.scan(args);
    // A stopped scan adds its message, so the wording of a refusal is compared as well.
    shown.append("\nscan: ").append(outcome.completed() ? "completed" : outcome.message);
    // `jobs` refers to the variable bound to the set, so this reads what the scan just made left
    // in it.
    shown.append(" jobs=").append(std::to_string(jobs));
  }
  return shown;
}

class HandleSettings : public testing::TestWithParam<SettingCase> {
 protected:
  static constexpr Settings kSettings{.environment = environmentWithJobs};
};

TEST_P(HandleSettings, DoWhatTheCallsByNameDo) {
  const SettingCase& c = GetParam();
  // Each bound variable is declared before its set and so outlives it.
  int byNameJobs = 0;
  OptionSet byName(kSettings);
  byName.bind(byNameJobs, "jobs", 1, Usage("parallel jobs"));
  byName.declare("other", 2, Usage("another"));
  c.byName(byName);

  int byHandleJobs = 0;
  OptionSet byHandle(kSettings);
  // Here the setting is made before "other" is declared, in the set above after it; the results
  // must be equal all the same.
  c.byHandle(byHandle.bind(byHandleJobs, "jobs", 1, Usage("parallel jobs")));
  byHandle.declare("other", 2, Usage("another"));

  int plainJobs = 0;
  OptionSet plain(kSettings);
  plain.bind(plainJobs, "jobs", 1, Usage("parallel jobs"));
  plain.declare("other", 2, Usage("another"));

  // Kept for both comparisons, because whatTheSetShows scans the set and so changes the bound
  // variable.
  const std::string shown = whatTheSetShows(byHandle, byHandleJobs);
  EXPECT_EQ(shown, whatTheSetShows(byName, byNameJobs));
  // The setting changed something, so that the comparison cannot pass with both doing nothing.
  EXPECT_NE(shown, whatTheSetShows(plain, plainJobs));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandleSettings,
    testing::Values(
        SettingCase{"alias", [](OptionSet& s) { s.addAlias("jobs", "j"); },
                    [](OptionHandle<int> h) { h.alias("j"); }},
        SettingCase{"two_aliases",
                    [](OptionSet& s) {
                      // Names differ by case: "j" and "J" are two aliases, and the second is not
                      // refused as a repeat.
                      s.addAlias("jobs", "j");
                      s.addAlias("jobs", "J");
                    },
                    [](OptionHandle<int> h) { h.alias("j").alias("J"); }},
        SettingCase{"placeholder", [](OptionSet& s) { s.setPlaceholder("jobs", "N"); },
                    [](OptionHandle<int> h) { h.placeholder("N"); }},
        SettingCase{"group", [](OptionSet& s) { s.setGroup("jobs", "Build"); },
                    [](OptionHandle<int> h) { h.group("Build"); }},
        SettingCase{"required", [](OptionSet& s) { s.require("jobs"); },
                    [](OptionHandle<int> h) { h.required(); }},
        SettingCase{"environment_variable",
                    [](OptionSet& s) { s.setEnvironmentVariable("jobs", "JOBS"); },
                    [](OptionHandle<int> h) { h.environmentVariable("JOBS"); }},
        SettingCase{"every_setting",
                    [](OptionSet& s) {
                      s.addAlias("jobs", "j");
                      s.setPlaceholder("jobs", "N");
                      s.setGroup("jobs", "Build");
                      s.require("jobs");
                      s.setEnvironmentVariable("jobs", "JOBS");
                    },
                    [](OptionHandle<int> h) {
                      // Each setting returns something the next can be called on, so one chain
                      // makes all five, in the order of the calls by name.
                      h.alias("j").placeholder("N").group("Build").required().environmentVariable(
                          "JOBS");
                    }}),
    [](const auto& info) { return info.param.label; });

// A handle's setting is refused as the call by name is: the same message, and the program stops.
TEST(HandleSettingsRefused, AsTheCallsByNameAre) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The set is built inside the statement under test, so declaring and refusing both happen in the
  // child process that is expected to die.
  const auto refusedByName = [](auto setting) {
    OptionSet set;
    set.declare("jobs", 1, Usage(""));
    set.declare("other", 1, Usage(""));
    setting(set);
  };
  const auto refusedByHandle = [](auto setting) {
    OptionSet set;
    // The handle is taken before "other" exists and must still work on its own option afterwards.
    auto jobs = set.option("jobs", 1, Usage(""));
    set.declare("other", 1, Usage(""));
    setting(jobs);
  };
  // An alias shares one space of names with the options, so taking another option's name is
  // reported as declaring that option twice.
  const std::string taken = "quiz options: option \"other\" is declared twice";
  EXPECT_DEATH(refusedByName([](OptionSet& s) { s.addAlias("jobs", "other"); }), taken);
  EXPECT_DEATH(refusedByHandle([](OptionHandle<int> h) { h.alias("other"); }), taken);
  // An environment entry has the form NAME=value, so a name cannot hold an equals sign. Only this
  // part of the message is matched, as EXPECT_DEATH searches for the pattern anywhere in the
  // output.
  const std::string badVariable = "environment variable \"A=B\"";
  EXPECT_DEATH(refusedByName([](OptionSet& s) { s.setEnvironmentVariable("jobs", "A=B"); }),
               badVariable);
  EXPECT_DEATH(refusedByHandle([](OptionHandle<int> h) { h.environmentVariable("A=B"); }),
               badVariable);
}

TEST(HandleValue, IsTheOptionsValueAndOutlivesMovesOfTheSet) {
  OptionSet set;
  const OptionHandle<std::string> word = set.option("word", "hi", Usage("a word"));
  int count = 0;
  const OptionHandle<int> counted = set.bind(count, "count", 5, Usage("a count"));
  EXPECT_EQ(*word, "hi");
  EXPECT_EQ(word->size(), 2u);
  EXPECT_EQ(word.name(), "word");
  // A handle from bind points at the caller's own variable and not at a copy inside the set.
  EXPECT_EQ(counted.get(), &count);
  // Binding stores the default at once, replacing the 0 before any scan.
  EXPECT_EQ(count, 5);

  // Both handles were taken from `set`; after the move they must see what a scan of `moved`
  // stores.
  OptionSet moved = std::move(set);
  const std::vector<const char*> args = {"-word=there", "-count=7"};
  ASSERT_TRUE(moved.scan(args).completed());
  EXPECT_EQ(*word, "there");
  EXPECT_EQ(count, 7);
  // What declare() gave, a handle gives too.
  std::string* pointer = word;
  EXPECT_EQ(pointer, word.get());
}

// The forms without a kind declare what the same call with the picked kind declares.
TEST(KindFromTheType, DeclaresAsTheNamedKindDoes) {
  OptionSet picked;
  OptionSet named;
  int jobs = 0;
  // Both sets may bind the same variable here, since neither is scanned and both store the same
  // default.
  picked.bind(jobs, "jobs", 4, Usage("jobs"));
  named.bind<IntegralKind<int>>(jobs, "jobs", 4, Usage("jobs"));
  picked.declare("rate", 0.5f, Usage("rate"));
  named.declare<FloatingKind<float>>("rate", 0.5f, Usage("rate"));
  picked.option("name", "x", Usage("name"));
  named.option<StringKind>("name", "x", Usage("name"));
  std::chrono::milliseconds wait{};
  picked.bind(wait, "wait", std::chrono::milliseconds(1500), Usage("wait"));
  named.bind<ChronoDurationKind<std::chrono::milliseconds>>(
      wait, "wait", std::chrono::milliseconds(1500), Usage("wait"));
  StringSink pickedListing;
  picked.writeListing(pickedListing, "prog");
  StringSink namedListing;
  named.writeListing(namedListing, "prog");
  // The listings can agree while both are wrong, so the lookups below fix the actual texts: 1500
  // milliseconds, for example, is shown as "1.5s".
  EXPECT_EQ(pickedListing.take(), namedListing.take());
  EXPECT_EQ(picked.lookup("jobs")->kind, "int");
  EXPECT_EQ(picked.lookup("wait")->defaultText, "1.5s");
  EXPECT_EQ(picked.lookup("name")->defaultText, "x");
}

}  // namespace
}  // namespace quiz
