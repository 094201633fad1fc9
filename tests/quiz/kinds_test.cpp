// Value kinds: the built-in ones, and a program's own going through the same path as theirs.
#include "quiz/kinds.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/options.hpp"
#include "quiz/output.hpp"

namespace quiz {
namespace {

using std::chrono::milliseconds;

struct TextCase {
  std::string_view text;
  std::string_view failure;  // empty: read
  std::string_view formatted;
};

// Built-in kinds read through the same conversions as scanning, and report reasons as text.
TEST(BuiltInKinds, ReadAndShowValues) {
  const std::vector<TextCase> integers = {
      {"0x1F", "", "31"},
      {"-0b101", "", "-5"},
      {"1_000", "", "1000"},
      {"-0x8000000000000000", "", "-9223372036854775808"},
      {"1e3", "parse error", ""},
      {"", "parse error", ""},
      {"9223372036854775808", "value out of range", ""},
  };
  for (const TextCase& c : integers) {
    Parsed<std::int64_t> parsed = IntegerKind{}.parse(c.text);
    EXPECT_EQ(parsed.failure, c.failure) << c.text;
    if (parsed.ok()) {
      EXPECT_EQ(IntegerKind{}.format(parsed.value), c.formatted) << c.text;
    }
  }
  const std::vector<TextCase> booleans = {{"T", "", "true"},
                                          {"False", "", "false"},
                                          {"yes", "parse error", ""},
                                          {"", "parse error", ""}};
  for (const TextCase& c : booleans) {
    Parsed<bool> parsed = BooleanKind{}.parse(c.text);
    EXPECT_EQ(parsed.failure, c.failure) << c.text;
    if (parsed.ok()) {
      EXPECT_EQ(BooleanKind{}.format(parsed.value), c.formatted) << c.text;
    }
  }
  // Text is never refused, whatever it holds.
  const std::string odd("\0-=\xff", 4);
  EXPECT_EQ(StringKind{}.parse(odd).value, odd);
}

// A program's own kind: a duration such as 1500ms, 2s or 3m, kept in milliseconds.
struct DurationKind : KindDefaults {
  using Value = milliseconds;
  static constexpr std::string_view name = "duration";

  Parsed<milliseconds> parse(std::string_view text) const {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::array<std::pair<std::string_view, std::int64_t>, 3> units{
        {{"ms", 1}, {"s", 1000}, {"m", 60'000}}};
    for (const auto& [suffix, scale] : units) {
      if (text.size() > suffix.size() && text.ends_with(suffix)) {
        Parsed<std::int64_t> count =
            IntegerKind{}.parse(text.substr(0, text.size() - suffix.size()));
        if (!count.ok())
          return Parsed<milliseconds>::failed(count.failure);
        if (count.value > kMax / scale || count.value < -kMax / scale)
          return Parsed<milliseconds>::failed("value out of range");
        return {milliseconds(count.value * scale), {}};
      }
    }
    return Parsed<milliseconds>::failed("missing unit (ms, s or m)");
  }
  std::string format(milliseconds value) const { return std::to_string(value.count()) + "ms"; }
  bool isZero(milliseconds value) const { return value.count() == 0; }
};
static_assert(OptionKind<DurationKind>);

// A kind with settings of its own: one word out of a list given when the option is declared.
struct ChoiceKind : KindDefaults {
  using Value = std::string;
  static constexpr std::string_view name = "word";
  static constexpr bool quotesDefault = true;
  std::vector<std::string> words;

  Parsed<std::string> parse(std::string_view text) const {
    for (const std::string& word : words) {
      if (word == text)
        return {word, {}};
    }
    return Parsed<std::string>::failed("not one of the choices");
  }
  // A view of the value itself: the default's text is copied from it while it still lasts.
  std::string_view format(const std::string& value) const { return value; }
  bool isZero(const std::string& value) const { return value.empty(); }
};
static_assert(OptionKind<ChoiceKind>);

// A kind of its own that stands alone, as booleans do: -verbose alone means "loud".
struct VolumeKind : KindDefaults {
  using Value = std::string;
  static constexpr std::string_view name = "volume";
  static constexpr std::optional<std::string_view> valueWhenAlone = "loud";

  Parsed<std::string> parse(std::string_view text) const {
    if (text == "loud" || text == "quiet")
      return {std::string(text), {}};
    return Parsed<std::string>::failed("parse error");
  }
  std::string format(const std::string& value) const { return value; }
  bool isZero(const std::string& value) const { return value == "quiet"; }
};

class ProgramKinds : public testing::Test {
 protected:
  OptionSet options;
  milliseconds* wait =
      options.declare<DurationKind>("wait", milliseconds(1500), Usage("how long to wait"));
  std::string* colour =
      options.declare("colour", "red", Usage("paint"), ChoiceKind{{}, {"red", "green", "blue"}});
  std::string* volume = options.declare<VolumeKind>("verbose", "quiet", Usage("how loud"));

  ScanOutcome scan(std::vector<const char*> args) { return options.scan(args); }
};

TEST_F(ProgramKinds, ScanThroughTheirOwnConversion) {
  ASSERT_TRUE(scan({"-wait=2s", "--colour", "blue", "-verbose", "tail"}).completed());
  EXPECT_EQ(*wait, milliseconds(2000));
  EXPECT_EQ(*colour, "blue");
  EXPECT_EQ(*volume, "loud");  // stood alone and left "tail" alone
  EXPECT_EQ(options.tail().size(), 1u);
}

TEST_F(ProgramKinds, FailuresUseTheGeneralMessageWithTheirOwnReason) {
  const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
      {{"-wait=5"}, "invalid value \"5\" for flag -wait: missing unit (ms, s or m)"},
      {{"-wait", "1e3s"}, "invalid value \"1e3s\" for flag -wait: parse error"},
      {{"-wait=99999999999999999999m"},
       "invalid value \"99999999999999999999m\" for flag -wait: value out of range"},
      {{"-wait=-9223372036854775807m"},
       "invalid value \"-9223372036854775807m\" for flag -wait: value out of range"},
      {{"-colour=pink\t"}, "invalid value \"pink\\t\" for flag -colour: not one of the choices"},
      {{"-verbose=medium"}, "invalid value \"medium\" for flag -verbose: parse error"},
      {{"-wait"}, "flag needs an argument: -wait"},
  };
  for (const auto& [args, message] : cases) {
    const ScanOutcome outcome = scan(args);
    EXPECT_EQ(outcome.kind, ScanOutcome::Kind::error) << message;
    EXPECT_EQ(outcome.message, message);
  }
}

TEST_F(ProgramKinds, AreListedWithTheirWordAndDefault) {
  StringSink sink;
  options.writeUsage(sink, "prog");
  EXPECT_EQ(sink.text(),
            "Usage of prog:\n"
            "  -colour word\n    \tpaint (default \"red\")\n"
            "  -verbose\n    \thow loud\n"
            "  -wait duration\n    \thow long to wait (default 1500ms)\n");
}

// A stand-alone kind whose own parse refuses the text it stands for: given alone, the option is
// refused with the kind's reason, as if that text had been typed, and keeps its value.
struct BrokenSwitchKind : KindDefaults {
  using Value = bool;
  static constexpr std::string_view name = "switch";
  static constexpr std::optional<std::string_view> valueWhenAlone = "on";

  Parsed<bool> parse(std::string_view text) const {
    if (text == "yes")
      return {true, {}};
    return Parsed<bool>::failed("parse error");
  }
  std::string format(bool value) const { return value ? "yes" : "no"; }
  bool isZero(bool value) const { return !value; }
};

TEST(StandAloneKinds, ATextTheKindRefusesIsReportedWhenGivenAlone) {
  OptionSet options;
  bool* flag = options.declare<BrokenSwitchKind>("s", false, Usage("a switch"));
  const char* const alone[] = {"-s"};
  const ScanOutcome outcome = options.scan(alone);
  EXPECT_EQ(outcome.kind, ScanOutcome::Kind::error);
  // The user typed no value, so the message quotes none (not the kind's stand-in "on").
  EXPECT_EQ(outcome.message, "invalid occurrence of flag -s: parse error");
  EXPECT_FALSE(*flag);
  EXPECT_FALSE(options.wasSet("s"));
  const char* const given[] = {"-s=yes"};
  EXPECT_TRUE(options.scan(given).completed());
  EXPECT_TRUE(*flag);
  // A refusal is not kept in place of a value: the next time alone is refused the same way.
  EXPECT_EQ(options.scan(alone).message, "invalid occurrence of flag -s: parse error");
  EXPECT_TRUE(*flag);
}

// What a stand-alone option means is read by its kind at each occurrence, like any other value,
// and not when the option is declared.
struct CountingSwitchKind : KindDefaults {
  using Value = bool;
  static constexpr std::string_view name = "switch";
  static constexpr std::optional<std::string_view> valueWhenAlone = "on";
  int* reads;

  Parsed<bool> parse(std::string_view text) const {
    ++*reads;
    return {text == "on", {}};
  }
  std::string_view format(bool value) const { return value ? "on" : "off"; }
  bool isZero(bool value) const { return !value; }
};

TEST(StandAloneKinds, TheValueAloneIsReadAtEachOccurrence) {
  int reads = 0;
  OptionSet options;
  bool* flag = options.declare("s", false, Usage("a switch"), CountingSwitchKind{{}, &reads});
  EXPECT_EQ(reads, 0);
  const char* const thrice[] = {"-s", "-s", "--s"};
  ASSERT_TRUE(options.scan(thrice).completed());
  EXPECT_TRUE(*flag);
  EXPECT_EQ(reads, 3);
  const char* const offThenAlone[] = {"-s=off", "-s"};
  ASSERT_TRUE(options.scan(offThenAlone).completed());
  EXPECT_TRUE(*flag);
  EXPECT_EQ(reads, 5);
}

// A kind that builds its value up over occurrences: the first occurrence since the option was
// declared replaces the default, later ones add to it. Its word comes from its settings.
struct TagsKind : KindDefaults {
  using Value = std::string;
  std::string name;

  Parsed<std::string> parse(std::string_view text) const { return {std::string(text), {}}; }
  std::string_view assign(std::string& value, std::string_view text, Occurrence occurrence) const {
    if (text.empty())
      return "empty tag";
    if (!occurrence.first)
      value += ',';
    else
      value.clear();
    value.append(text);
    return {};
  }
  std::string_view format(const std::string& value) const { return value; }
  bool isZero(const std::string& value) const { return value.empty(); }
};

TEST(BuildingKinds, TheFirstOccurrenceReplacesTheDefaultAndLaterOnesAdd) {
  OptionSet options;
  std::string* tags = options.declare("tag", "none", Usage("tags"), TagsKind{{}, "a,b,..."});
  const char* const refused[] = {"-tag="};
  EXPECT_EQ(options.scan(refused).message, "invalid value \"\" for flag -tag: empty tag");
  EXPECT_EQ(*tags, "none");
  const char* const args[] = {"-tag=a", "-tag", "b", "--tag=c"};
  ASSERT_TRUE(options.scan(args).completed());
  EXPECT_EQ(*tags, "a,b,c");
  EXPECT_TRUE(options.set("tag", "d").completed());
  EXPECT_EQ(*tags, "a,b,c,d");

  StringSink sink;
  options.writeUsage(sink, "prog");
  EXPECT_EQ(sink.text(), "Usage of prog:\n  -tag a,b,...\n    \ttags (default none)\n");
  EXPECT_EQ(options.lookup("tag")->kind, "a,b,...");
}

// What shell completion asks of an option: whether it takes a value, whether that value names a
// file, and the words a kind that keeps a list accepts.
struct FileKind : KindDefaults {
  using Value = std::string;
  static constexpr std::string_view name = "file";
  static constexpr bool valueIsPath = true;
  Parsed<std::string> parse(std::string_view text) const { return {std::string(text), {}}; }
  std::string_view format(const std::string& value) const { return value; }
  bool isZero(const std::string& value) const { return value.empty(); }
};

struct WordsKind : FileKind {
  static constexpr bool valueIsPath = false;
  std::vector<std::string> accepted;
  std::span<const std::string> words() const { return accepted; }
};

TEST(KindsForCompletion, LookupTellsValuesPathsAndWords) {
  OptionSet options;
  options.declare<FileKind>("out", "", Usage("where"));
  options.declare("mode", "a", Usage("how"), WordsKind{{}, {"a", "b"}});
  options.declare<BooleanKind>("v", false, Usage("loud"));
  const auto out = options.lookup("out");
  const auto mode = options.lookup("mode");
  const auto v = options.lookup("v");
  EXPECT_TRUE(out->takesValue && out->valueIsPath && out->words.empty());
  EXPECT_TRUE(mode->takesValue && !mode->valueIsPath);
  EXPECT_EQ(std::vector<std::string>(mode->words.begin(), mode->words.end()),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(!v->takesValue && !v->valueIsPath && v->words.empty());
}

// Every kind, built in or not, can live in a variable of the caller's.
TEST(BindingKinds, EveryKindBindsToTheCallersVariable) {
  OptionSet options;
  std::string word = "unset";
  std::int64_t number = -1;
  bool flag = true;
  milliseconds wait{-1};
  options.bind<StringKind>(word, "word", "foo", Usage("w"));
  options.bind<IntegerKind>(number, "numb", 42, Usage("n"));
  options.bind<BooleanKind>(flag, "fork", false, Usage("f"));
  options.bind<DurationKind>(wait, "wait", milliseconds(10), Usage("d"));
  EXPECT_EQ(word, "foo");  // the defaults arrive at once
  EXPECT_EQ(number, 42);
  EXPECT_FALSE(flag);
  EXPECT_EQ(wait, milliseconds(10));

  const char* const args[] = {"-word=bar", "-numb=-0x10", "-fork", "-wait=3m"};
  ASSERT_TRUE(options.scan(args).completed());
  EXPECT_EQ(word, "bar");
  EXPECT_EQ(number, -16);
  EXPECT_TRUE(flag);
  EXPECT_EQ(wait, milliseconds(180'000));
}

}  // namespace
}  // namespace quiz
