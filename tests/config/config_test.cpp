// Configuration files: a table of TOML inputs against the command-line arguments that mean the
// same (the scan is the oracle for what a value does) or the message expected; the precedence
// of defaults, files, the environment and the arguments; reading files that are not what they
// seem; where the files are; and writing values back, checked by toml++ itself and by reading
// the text back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "quiz/config.hpp"
#include "quiz/config/toml.hpp"
#include "quiz/kinds/bounded_kind.hpp"
#include "quiz/kinds/byte_size_kind.hpp"
#include "quiz/kinds/callback_kind.hpp"
#include "quiz/kinds/choice_kind.hpp"
#include "quiz/kinds/duration_kind.hpp"
#include "quiz/kinds/float_kind.hpp"
#include "quiz/kinds/list_kind.hpp"
#include "quiz/kinds/path_kind.hpp"
#include "quiz/kinds/unsigned_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/settings.hpp"
#include "tests/support/argument_vector.hpp"

namespace quiz {
namespace {

using namespace std::chrono_literals;
using Argv = testsupport::ArgumentVector;

// Shared by every test that swaps in an environment. The Precedence and Places fixtures clear it
// in their destructors, so an entry such as QUALITY cannot leak into the next test's scan; a new
// test that fills it outside them must clear it too.
std::map<std::string, std::string> fakeEnvironment;

// Keeps getenv's contract: an unset name gives a null pointer, a name set to "" gives an empty
// string, and the Places cases depend on the difference. The pointer is into the map, so it is
// good only until that entry changes.
const char* readFakeEnvironment(const char* name) {
  const auto found = fakeEnvironment.find(name);
  return found == fakeEnvironment.end() ? nullptr : found->second.c_str();
}

// An image converter's options, one of each kind a file can set, in the GNU style; QUALITY is
// read from the (fake) environment.
void declareAll(OptionSet& options) {
  // The bounds are what several tests push against: 1000 and 0 are refused, 1 to 100 pass. The
  // default, 85, is what must remain after a refusal.
  options.declare("quality", std::int64_t{85}, Usage("quality from 1 to 100"),
                  Bounded<IntegerKind>(1, 100));
  options.addAlias("quality", "q");
  options.setEnvironmentVariable("quality", "QUALITY");
  options.declare("scale", 1.0, Usage("size factor"), FloatKind());
  options.declare("format", std::string("png"), Usage("output format"),
                  ChoiceKind{"png", "jpeg", "webp"});
  options.declare("timeout", std::chrono::nanoseconds(30s), Usage("give up after this long"),
                  DurationKind());
  // 10 << 20 is 10485760 bytes, which configText writes as "10MiB".
  options.declare("max-size", std::uint64_t{10} << 20, Usage("largest output"), ByteSizeKind());
  options.declare("count", std::uint64_t{1}, Usage("copies"), UnsignedKind());
  options.declare("tag", std::vector<std::string>{}, Usage("a tag"), ListKind<StringKind>());
  // A default that is not empty shows how lists behave: a file's `size = [7]` gives [7] and not
  // [1, 2, 7], while `size = []` leaves [1, 2] standing.
  options.declare("size", std::vector<std::int64_t>{1, 2}, Usage("sizes"), ListKind<IntegerKind>());
  options.declare("verbose", std::int64_t{0}, Usage("say more"), CallbackSwitchKind());
  options.addAlias("verbose", "v");
  options.declare<BooleanKind>("dry-run", false, Usage("write nothing"));
  options.declare<StringKind>("name", "", Usage("a title"));
  options.declare<PathKind>("dir", "/tmp", Usage("where"));
  // The dot lets a file reach this option in three ways: under an [output] table, as the dotted
  // key output.quality, or as the single quoted key "output.quality".
  options.declare<IntegerKind>("output.quality", 0, Usage("grouped"));
  // Shares its name with the prefix of output.quality. Under kRules a file cannot set it, so
  // `output = "x"` is an unknown key while [output] still works as a table that groups options.
  options.declare<StringKind>("output", "", Usage("where to write"));
}

// The environment is a function, consulted when a scan runs, so tests may fill fakeEnvironment
// after the set is built. The GNU style is what makes the tables' `--quality=90` and `-v` valid
// arguments.
Settings settings() {
  return Settings{.environment = readFakeEnvironment, .version = "imgconv 1", .style = Style::gnu};
}

// Both directions use these rules: reading accepts tags as another key for the option tag, and
// configText writes that option under tags. Text written with the rules must therefore be read
// with them.
const ConfigRules kRules{.notConfigurable = {"output"}, .extraKeys = {{"tags", "tag"}}};

// Every option's value, by name.
std::map<std::string, std::string> valuesOf(const OptionSet& options) {
  // Comparing values as text puts two sets side by side whatever the types of their options, and
  // spellings of one value agree: `quality = 0x10` and `--quality=16` give the same entry.
  std::map<std::string, std::string> values;
  options.visit([&](const OptionInfo& info) { values[std::string(info.name)] = info.value; });
  return values;
}

struct ReadCase {
  // Also becomes the test's name suffix, so it must be unique in the table and made of letters,
  // digits and underscores, as GoogleTest requires.
  std::string label;
  std::string toml;
  // Left empty together with message, it means that the file must leave every option at its
  // default, as in comments_only.
  std::vector<std::string> sameAs = {};  // arguments that give the same values
  // Compared in full, position included; when it is not empty, sameAs is ignored.
  std::string message = {};              // or the error expected
};

// GoogleTest finds this overload by argument-dependent lookup, and shows the label in place of a
// dump of the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.label;
}

class Reading : public testing::TestWithParam<ReadCase> {};

// Two sets are declared alike, one fed the file and the other the equivalent arguments, and then
// every option is compared. A key that disturbed some other option would fail as surely as one
// that got its own value wrong.
TEST_P(Reading, GivesTheValuesOfTheSameArgumentsOrTheMessage) {
  const ReadCase& c = GetParam();
  OptionSet fromFile(settings());
  declareAll(fromFile);
  // "f.toml" is only a name for messages; the text comes from the case, and no file is opened.
  const ScanOutcome outcome = readConfigText(fromFile, c.toml, "f.toml", kRules);
  if (!c.message.empty()) {
    EXPECT_EQ(outcome.kind, ScanOutcome::Kind::error);
    EXPECT_EQ(outcome.message, c.message);
    return;
  }
  ASSERT_TRUE(outcome.completed()) << outcome.message;
  OptionSet fromArguments(settings());
  declareAll(fromArguments);
  const Argv args(c.sameAs);
  // The arguments must be accepted themselves, or the comparison below would be against a
  // half-filled set.
  ASSERT_TRUE(fromArguments.scan(args.list()).completed());
  EXPECT_EQ(valuesOf(fromFile), valuesOf(fromArguments));
}

// Columns count from 1, and the position tells what is at fault: an unknown key is reported where
// the key starts (1:1), a bad value where the value starts. In `quality = 1000` the value is at
// column 11; in `size = [1, "x"]` the refused element is at column 12. A count takes an integer or
// an array of booleans, where each true counts once: [true, false, true] equals two -v. The
// largest count tried bare, 9223372036854775807, is the largest 64-bit signed integer, the widest
// TOML integer the parser takes.
INSTANTIATE_TEST_SUITE_P(
    Config, Reading,
    testing::Values(
        ReadCase{"empty", "", {}}, ReadCase{"comments_only", "# nothing\n\n  # here\n", {}},
        ReadCase{"integer", "quality = 90", {"--quality=90"}},
        ReadCase{"alias", "q = 7", {"--quality=7"}},
        ReadCase{"hexadecimal_integer", "quality = 0x10", {"--quality=16"}},
        ReadCase{"integer_as_string", "quality = \"0x10\"", {"--quality=0x10"}},
        ReadCase{"float", "scale = 0.5", {"--scale=0.5"}},
        ReadCase{"float_exponent", "scale = 1e-3", {"--scale=0.001"}},
        ReadCase{"integer_for_float", "scale = 2", {"--scale=2"}},
        ReadCase{"choice", "format = \"webp\"", {"--format=webp"}},
        ReadCase{"duration_as_string", "timeout = \"1m30s\"", {"--timeout=1m30s"}},
        ReadCase{"size_as_string", "max-size = \"10MiB\"", {"--max-size=10MiB"}},
        ReadCase{"size_as_integer", "max-size = 2048", {"--max-size=2048"}},
        ReadCase{
            "unsigned_largest", "count = 9223372036854775807", {"--count=9223372036854775807"}},
        ReadCase{"list_from_array", "tag = [\"web\", \"print\"]", {"--tag=web", "--tag=print"}},
        ReadCase{"list_from_extra_key", "tags = [\"web\"]", {"--tag=web"}},
        ReadCase{"list_from_one_string", "tag = \"web\"", {"--tag=web"}},
        ReadCase{"list_replaces_default", "size = [7]", {"--size=7"}},
        ReadCase{"list_of_integers", "size = [3, 0x4]", {"--size=3", "--size=4"}},
        ReadCase{"empty_array_keeps_default", "size = []", {}},
        ReadCase{"count_from_integer", "verbose = 3", {"-v", "-v", "-v"}},
        ReadCase{"count_zero", "verbose = 0", {}},
        ReadCase{"count_from_booleans", "v = [true, false, true]", {"-v", "-v"}},
        ReadCase{"count_from_boolean", "verbose = true", {"-v"}},
        ReadCase{"boolean", "dry-run = true", {"--dry-run"}},
        ReadCase{"boolean_false", "dry-run = false", {"--dry-run=false"}},
        ReadCase{"boolean_as_string", "dry-run = \"1\"", {"--dry-run=1"}},
        ReadCase{"string_with_escapes", "name = \"a\\tb\\u00e9\\\"\"", {"--name=a\tb\xC3\xA9\""}},
        ReadCase{"literal_string", "name = 'C:\\dir'", {"--name=C:\\dir"}},
        ReadCase{"multi_line_string", "name = \"\"\"\none\ntwo\"\"\"", {"--name=one\ntwo"}},
        ReadCase{"empty_string", "dir = \"\"", {"--dir="}},
        ReadCase{"table_groups_options", "[output]\nquality = 3", {"--output.quality=3"}},
        ReadCase{"dotted_key", "output.quality = 3", {"--output.quality=3"}},
        ReadCase{"quoted_dotted_name", "\"output.quality\" = 3", {"--output.quality=3"}},
        ReadCase{"several_keys",
                 "quality = 1\nformat = \"jpeg\"\ndry-run = true\n",
                 {"--quality=1", "--format=jpeg", "--dry-run"}},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBFquality = 2", {"--quality=2"}},
        ReadCase{"crlf_lines", "quality = 2\r\nscale = 3\r\n", {"--quality=2", "--scale=3"}},

        ReadCase{"syntax_error",
                 "quality = ",
                 {},
                 "f.toml:1:11: Error while parsing key-value pair: encountered end-of-file"},
        ReadCase{"integer_beyond_64_bits",
                 "quality = 99999999999999999999",
                 {},
                 "f.toml:1:31: Error while parsing decimal integer: '99999999999999999999' is "
                 "not representable in 64 bits"},
        ReadCase{"invalid_utf8",
                 "name = \"\xFF\"",
                 {},
                 "f.toml:1:8: Encountered invalid utf-8 sequence"},
        // Characters toml++ 3.3 took for unreachable where whitespace may stand.
        ReadCase{"non_ascii_where_a_value_starts",
                 "name = \xC2\xA1",
                 {},
                 "f.toml:1:8: Error while parsing value: could not determine value type"},
        ReadCase{"non_ascii_from_a_later_block",
                 "name = \xEF\xBB\x9F",
                 {},
                 "f.toml:1:8: Error while parsing value: could not determine value type"},
        ReadCase{"syntax_error_quoting_a_line_feed",
                 "level = t\n",
                 {},
                 "f.toml:1:10: Error while parsing boolean: expected 'true', saw 't\\n'"},
        ReadCase{"duplicate_toml_key",
                 "quality = 1\nquality = 2",
                 {},
                 "f.toml:2:11: Error while parsing key-value pair: cannot redefine existing "
                 "integer 'quality'"},
        ReadCase{"unknown_key_suggests",
                 "qualty = 1",
                 {},
                 "f.toml:1:1: unknown key qualty; did you mean quality?"},
        ReadCase{"unknown_key_no_suggestion", "zzzzzz = 1", {}, "f.toml:1:1: unknown key zzzzzz"},
        ReadCase{"unknown_quoted_key", "\"a b\" = 1", {}, "f.toml:1:1: unknown key \"a b\""},
        ReadCase{"unknown_in_table",
                 "[output]\nqualty = 1",
                 {},
                 "f.toml:2:1: unknown key output.qualty; did you mean output.quality?"},
        ReadCase{"empty_unknown_table", "[misc]", {}, "f.toml:1:2: unknown key misc"},
        ReadCase{"not_configurable",
                 "output = \"x\"",
                 {},
                 "f.toml:1:1: unknown key output; did you mean output.quality?"},
        ReadCase{"request_option", "version = true", {}, "f.toml:1:1: unknown key version"},
        ReadCase{"boolean_for_integer",
                 "quality = true",
                 {},
                 "f.toml:1:11: key quality takes a string or a number, not a boolean"},
        ReadCase{"integer_for_boolean",
                 "dry-run = 1",
                 {},
                 "f.toml:1:11: key dry-run takes a boolean or a string, not an integer"},
        ReadCase{"array_for_scalar",
                 "quality = [1]",
                 {},
                 "f.toml:1:11: key quality takes a string or a number, not an array"},
        ReadCase{"table_for_option",
                 "[quality]\nx = 1",
                 {},
                 "f.toml:1:1: key quality takes a string or a number, not a table"},
        ReadCase{"date_for_string",
                 "name = 1979-05-27",
                 {},
                 "f.toml:1:8: key name takes a string or a number, not a date"},
        ReadCase{"float_for_count",
                 "verbose = 1.5",
                 {},
                 "f.toml:1:11: key verbose takes an integer, a boolean, a string or an array of "
                 "booleans, not a float"},
        ReadCase{"nested_array_for_list",
                 "tag = [\"a\", [\"b\"]]",
                 {},
                 "f.toml:1:13: key tag takes strings or numbers in its array, not an array"},
        ReadCase{"number_in_count_array",
                 "verbose = [true, 2]",
                 {},
                 "f.toml:1:18: key verbose takes booleans or strings in its array, not an "
                 "integer"},
        ReadCase{"out_of_bounds",
                 "quality = 1000",
                 {},
                 "f.toml:1:11: invalid value \"1000\" for key quality: must be at most 100"},
        ReadCase{"negative_for_unsigned",
                 "count = -1",
                 {},
                 "f.toml:1:9: invalid value \"-1\" for key count: value out of range"},
        ReadCase{"count_too_large",
                 "verbose = 1001",
                 {},
                 "f.toml:1:11: invalid value \"1001\" for key verbose: value out of range"},
        ReadCase{"negative_count",
                 "verbose = -1",
                 {},
                 "f.toml:1:11: invalid value \"-1\" for key verbose: value out of range"},
        ReadCase{"bad_duration",
                 "timeout = 90",
                 {},
                 "f.toml:1:11: invalid value \"90\" for key timeout: missing unit"},
        ReadCase{"bad_choice",
                 "format = \"gif\"",
                 {},
                 "f.toml:1:10: invalid value \"gif\" for key format: must be one of png, jpeg, "
                 "webp"},
        ReadCase{"bad_boolean_string",
                 "dry-run = \"maybe\"",
                 {},
                 "f.toml:1:11: invalid boolean value \"maybe\" for key dry-run: parse error"},
        ReadCase{"bad_list_element",
                 "size = [1, \"x\"]",
                 {},
                 "f.toml:1:12: invalid value \"x\" for key size: parse error"},
        ReadCase{"alias_and_name",
                 "quality = 1\nq = 2",
                 {},
                 "f.toml:2:1: key q sets option quality again"},
        ReadCase{"extra_key_and_name",
                 "tag = []\ntags = []",
                 {},
                 "f.toml:2:1: key tags sets option tag again"},
        ReadCase{"first_error_in_file_order", "zb = 1\nza = 2", {}, "f.toml:1:1: unknown key zb"}),
    [](const auto& info) { return info.param.label; });

// A bounded count refused names the count the file gave, not the occurrence past the bound.
TEST(ConfigCounts, ARefusedCountIsQuotedAsTheFileGaveIt) {
  // No Settings and no rules here: the behaviour belongs to the bounded count and not to
  // declareAll's setup. A file value of 2 is at the bound and passes.
  OptionSet options;
  options.declare("v", std::int64_t{0}, Usage("louder"), Bounded<CallbackSwitchKind>::atMost(2));
  EXPECT_TRUE(readConfigText(options, "v = 2", "f").completed());
  // A fresh set, so that the 2 already read cannot affect how 3 is judged.
  OptionSet again;
  again.declare("v", std::int64_t{0}, Usage("louder"), Bounded<CallbackSwitchKind>::atMost(2));
  EXPECT_EQ(readConfigText(again, "v = 3", "f").message,
            "f:1:5: invalid value \"3\" for key v: must be at most 2");
}

// ---------------------------------------------------------------------------------------------
// Precedence: default < configuration file < environment < command line.

class Precedence : public testing::Test {
 protected:
  // Members are initialised before the constructor's body runs, so options exists here although it
  // is declared further down.
  Precedence() { declareAll(options); }
  // Runs even when an ASSERT ends the test early, so the fake environment is emptied in each case.
  ~Precedence() override { fakeEnvironment.clear(); }
  OptionSet options{settings()};
};

// Each option stops at a different level: timeout at its default, scale at the file's 2, quality
// at the environment's 20 over the file's 10, and format at the argument's webp over the file's
// jpeg.
TEST_F(Precedence, EachSourceOverridesTheOnesBelowIt) {
  ASSERT_TRUE(
      readConfigText(options, "quality = 10\nscale = 2\nformat = \"jpeg\"", "f").completed());
  // Set after the file is read and before the scan, since it is the scan that takes up the
  // environment.
  fakeEnvironment = {{"QUALITY", "20"}};
  const Argv args{"--format=webp"};
  ASSERT_TRUE(options.scan(args.list()).completed());
  EXPECT_EQ(options.lookup("scale")->value, "2");
  EXPECT_EQ(options.lookup("scale")->source, ValueSource::configFile);
  EXPECT_EQ(options.lookup("quality")->value, "20");
  EXPECT_EQ(options.lookup("quality")->source, ValueSource::environment);
  EXPECT_EQ(options.lookup("format")->value, "webp");
  EXPECT_EQ(options.lookup("format")->source, ValueSource::arguments);
  EXPECT_EQ(options.lookup("timeout")->source, ValueSource::defaultValue);
  // A value from a file counts as set, though no argument named the option.
  EXPECT_TRUE(options.wasSet("scale"));
}

// Rank decides, not the order of the calls. The file's quality, format and tag lose to what the
// scan took from the environment and the arguments, yet the read still completes: an outranked key
// is no error. Only scale, which the scan left alone, takes the file's value. The list matters
// too, as "file" must not be appended to ["cli"].
TEST_F(Precedence, AFileReadAfterTheScanOverridesNothingTheScanSet) {
  fakeEnvironment = {{"QUALITY", "20"}};
  const Argv args{"--format=webp", "--tag=cli"};
  ASSERT_TRUE(options.scan(args.list()).completed());
  ASSERT_TRUE(
      readConfigText(options, "quality = 10\nformat = \"jpeg\"\ntag = [\"file\"]\nscale = 3", "f")
          .completed());
  EXPECT_EQ(options.lookup("quality")->value, "20");
  EXPECT_EQ(options.lookup("format")->value, "webp");
  EXPECT_EQ(options.lookup("tag")->value, "[\"cli\"]");
  EXPECT_EQ(options.lookup("scale")->value, "3");
  EXPECT_EQ(options.lookup("scale")->source, ValueSource::configFile);
}

// A value given through set() outranks a file just as the environment and arguments do, and keeps
// ValueSource::program.
TEST_F(Precedence, AFileOverridesNothingTheProgramSet) {
  ASSERT_TRUE(options.set("scale", "4").completed());
  ASSERT_TRUE(readConfigText(options, "scale = 3", "f").completed());
  EXPECT_EQ(options.lookup("scale")->value, "4");
  EXPECT_EQ(options.lookup("scale")->source, ValueSource::program);
}

// The first --tag discards the file's ["a", "b"] and the second adds to the first, giving ["c",
// "d"]. Simple appending would have given four elements.
TEST_F(Precedence, ArgumentsReplaceAFilesListRatherThanAddToIt) {
  ASSERT_TRUE(readConfigText(options, "tag = [\"a\", \"b\"]", "f").completed());
  const Argv args{"--tag=c", "--tag=d"};
  ASSERT_TRUE(options.scan(args.list()).completed());
  EXPECT_EQ(options.lookup("tag")->value, "[\"c\", \"d\"]");
}

TEST_F(Precedence, TheEnvironmentReplacesAFilesList) {
  // A set of its own, because this test needs a prefix: with APP_ the option tag is read from
  // APP_TAG without a call to setEnvironmentVariable.
  OptionSet listed(Settings{.environmentPrefix = "APP_", .environment = readFakeEnvironment});
  listed.declare("tag", std::vector<std::string>{}, Usage("a tag"), ListKind<StringKind>());
  ASSERT_TRUE(readConfigText(listed, "tag = [\"a\", \"b\"]", "f").completed());
  fakeEnvironment = {{"APP_TAG", "env"}};
  // A scan with no arguments still applies the environment.
  ASSERT_TRUE(listed.scan({}).completed());
  EXPECT_EQ(listed.lookup("tag")->value, "[\"env\"]");
  EXPECT_EQ(listed.lookup("tag")->source, ValueSource::environment);
}

TEST_F(Precedence, OptionFilesCountAsArguments) {
  // Style is left at its default here, which is why the option file spells its line with one dash,
  // `-quality=30`, and not in the GNU form.
  OptionSet withFiles(Settings{.environment = readFakeEnvironment, .optionFiles = true});
  declareAll(withFiles);
  const std::string path = testing::TempDir() + "config_test_options.txt";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the scan opens it.
  std::ofstream(path) << "-quality=30\n";
  ASSERT_TRUE(readConfigText(withFiles, "quality = 10\nscale = 2", "f").completed());
  const Argv args{"@" + path};
  ASSERT_TRUE(withFiles.scan(args.list()).completed());
  EXPECT_EQ(withFiles.lookup("quality")->value, "30");
  // What an @file holds ranks as arguments, so 30 beats the configuration file's 10, while scale,
  // absent from the option file, keeps 2.
  EXPECT_EQ(withFiles.lookup("quality")->source, ValueSource::arguments);
  EXPECT_EQ(withFiles.lookup("scale")->value, "2");
  std::remove(path.c_str());
}

// A program may scan more than once after one read. The second scan is given nothing, and it must
// neither drop the file's scale nor bring back the file's tag list, which the first scan replaced
// with ["b"].
TEST_F(Precedence, AFileValueHoldsAcrossRepeatedScans) {
  ASSERT_TRUE(readConfigText(options, "scale = 2\ntag = [\"a\"]", "f").completed());
  const Argv first{"--tag=b"};
  ASSERT_TRUE(options.scan(first.list()).completed());
  ASSERT_TRUE(options.scan({}).completed());
  EXPECT_EQ(options.lookup("scale")->value, "2");
  EXPECT_EQ(options.lookup("scale")->source, ValueSource::configFile);
  EXPECT_EQ(options.lookup("tag")->value, "[\"b\"]");
}

TEST_F(Precedence, ALaterFileOverridesAnEarlierOneAndReplacesItsList) {
  const std::string dir = testing::TempDir();
  // Least important first. The middle path is never created: readConfigFiles passes over an absent
  // file and goes on to the next.
  const std::vector<std::string> paths{dir + "config_test_system.toml",
                                       dir + "config_test_absent.toml",
                                       dir + "config_test_user.toml"};
  // Files merge key by key: quality goes from 10 to 11, scale stays 2 because the second file does
  // not mention it, and tag becomes ["user"] and not a list of three.
  std::ofstream(paths[0]) << "quality = 10\nscale = 2\ntag = [\"sys\", \"tem\"]\n";
  std::ofstream(paths[2]) << "quality = 11\ntag = [\"user\"]\n";
  ASSERT_TRUE(readConfigFiles(options, paths).completed());
  EXPECT_EQ(options.lookup("quality")->value, "11");
  EXPECT_EQ(options.lookup("scale")->value, "2");
  EXPECT_EQ(options.lookup("tag")->value, "[\"user\"]");
  std::remove(paths[0].c_str());
  std::remove(paths[2].c_str());
}

// Zero is below the lower bound of 1. The refusal must come before anything is recorded; otherwise
// lookup would claim that the default 85 came from a file.
TEST_F(Precedence, AValueTheKindRefusesLeavesTheSourceAsItWas) {
  EXPECT_FALSE(readConfigText(options, "quality = 0", "f").completed());
  EXPECT_EQ(options.lookup("quality")->source, ValueSource::defaultValue);
  EXPECT_EQ(options.lookup("quality")->value, "85");
}

// ---------------------------------------------------------------------------------------------
// Files that are not what they seem.

class Files : public testing::Test {
 protected:
  // Each test gets its own directory and its own set, so file names can be reused between tests.
  // Both members are ready before this body runs.
  Files() { declareAll(options); }
  // Takes away whatever the test made there, the FIFO and the file without permissions included;
  // on POSIX, removing an entry depends on the directory's permissions and not the file's.
  ~Files() override { std::filesystem::remove_all(dir); }
  // Gives back the full path of the new file. Binary mode keeps the bytes as passed, and the
  // temporary stream closes the file before the path is returned, so a reader sees all of it.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string dir = [] {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer that this
    // function owns; a string literal would not do.
    std::string made = testing::TempDir() + "config_test_XXXXXX";
    return std::string(::mkdtemp(made.data()));
  }();
  OptionSet options{settings()};
};

TEST_F(Files, AFileThatIsThereIsRead) {
  const std::string path = write("c.toml", "quality = 5\n");
  ASSERT_TRUE(readConfigFile(options, path).completed());
  EXPECT_EQ(options.lookup("quality")->value, "5");
}

TEST_F(Files, ErrorsNameThePathLineAndColumn) {
  const std::string path = write("c.toml", "\n\nqualty = 5\n");
  EXPECT_EQ(readConfigFile(options, path).message,
            path + ":3:1: unknown key qualty; did you mean quality?");
}

// A colon in the path would blur into the `:line:column` that follows, so the path is put in
// quotes and the position stays outside them.
TEST_F(Files, APathThatNeedsQuotingIsQuoted) {
  const std::string path = write("a:b.toml", "x = 1");
  EXPECT_EQ(readConfigFile(options, path).message, "\"" + path + "\":1:1: unknown key x");
}

// Presence defaults to required, so naming a file that is absent is an error; optional turns that
// one condition into a completed read that changes nothing.
TEST_F(Files, AMissingFileIsAnErrorOnlyWhenNamed) {
  const std::string path = dir + "/absent.toml";
  EXPECT_EQ(readConfigFile(options, path).message,
            "configuration file " + path + ": No such file or directory");
  EXPECT_TRUE(readConfigFile(options, path, ConfigPresence::optional).completed());
}

// Optional forgives a file that is absent and nothing else here: each of these paths gives the
// same message under both presences.
TEST_F(Files, WhatIsNoRegularFileIsRefusedUnread) {
  const std::string fifo = dir + "/fifo";
  // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so a
  // reader that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A path below a regular file fails with "Not a directory" rather than "No such file or
  // directory", so it is not taken for an absent file.
  const std::string regular = write("plain", "");
  struct Case {
    std::string path;
    std::string why;
  };
  for (const Case& c :
       {Case{dir, "is a directory"},
        Case{fifo, "is not a regular file"},  // no writer: must not hang
        Case{"/dev/null", "is not a regular file"}, Case{regular + "/child", "Not a directory"}}) {
    for (const ConfigPresence presence : {ConfigPresence::required, ConfigPresence::optional})
      EXPECT_EQ(readConfigFile(options, c.path, presence).message,
                "configuration file " + c.path + ": " + c.why);
  }
}

TEST_F(Files, AnUnreadableFileIsAnError) {
  // Root bypasses the permission bits, so the mode set below would not bring about the error
  // expected.
  if (::geteuid() == 0)
    GTEST_SKIP() << "root reads every file";
  const std::string path = write("secret.toml", "quality = 5");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  // The file exists but cannot be opened, so even an optional read reports it; otherwise a user's
  // settings would be dropped in silence.
  EXPECT_EQ(readConfigFile(options, path, ConfigPresence::optional).message,
            "configuration file " + path + ": Permission denied");
}

TEST_F(Files, AFileLargerThanTheLimitIsRefused) {
  // The 11 is what surrounds the comment: `quality=5` and its line feed take 10 bytes and the last
  // line feed 1. The first file is thus exactly kConfigFileBytes long and must pass; the second
  // has one more # and must not. The filler is a comment, so size is the sole difference between
  // them.
  const std::string comment(kConfigFileBytes - 11, '#');
  const std::string atLimit = write("limit.toml", "quality=5\n" + comment + "\n");
  ASSERT_TRUE(readConfigFile(options, atLimit).completed());
  const std::string over = write("over.toml", "quality=5\n" + comment + "#\n");
  EXPECT_EQ(readConfigFile(options, over).message,
            "configuration file " + over + ": is larger than 1 MiB");
}

TEST_F(Files, APathWithANulByteIsRefused) {
  // The length is passed because a plain literal would end at the NUL. The system calls would
  // likewise stop there and open "a", a different file, so the path is refused and the byte is
  // shown as \x00.
  EXPECT_EQ(readConfigFile(options, std::string("a\0b", 3)).message,
            "configuration file \"a\\x00b\": a path cannot hold a NUL byte");
}

// ---------------------------------------------------------------------------------------------
// Where the files are.

struct PlaceCase {
  std::string label;
  // The whole environment of the case: a variable not listed is unset, which differs from one
  // listed as "".
  std::map<std::string, std::string> environment;
  // Empty when neither XDG_CONFIG_HOME nor HOME holds an absolute path.
  std::optional<std::string> user;
  // In the order readConfigFiles wants, least important first, with the user's file last when
  // there is one.
  std::vector<std::string> layered;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
  *out << c.label;
}

class Places : public testing::TestWithParam<PlaceCase> {
 protected:
  // Each case replaces the map whole; this leaves nothing behind for tests outside the fixture.
  ~Places() override { fakeEnvironment.clear(); }
};

// The two functions are checked against one environment, so the user's file and the last of the
// layered files cannot drift apart.
TEST_P(Places, FollowTheXdgRules) {
  fakeEnvironment = GetParam().environment;
  EXPECT_EQ(userConfigFile("app", readFakeEnvironment), GetParam().user);
  EXPECT_EQ(configFiles("app", readFakeEnvironment), GetParam().layered);
}

// XDG_CONFIG_DIRS lists the most important directory first, so it is turned round. For
// "/a:rel::/b/" the relative and empty entries are dropped, leaving /a and /b; reversed they give
// /b/app/config.toml, then /a/app/config.toml, and the user's file follows. A trailing slash does
// not double. An empty XDG_CONFIG_DIRS falls back to /etc/xdg, and an empty or relative
// XDG_CONFIG_HOME falls back to HOME, which must be absolute too.
INSTANTIATE_TEST_SUITE_P(
    Config, Places,
    testing::Values(PlaceCase{"xdg_home",
                              {{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}},
                              "/x/app/config.toml",
                              {"/etc/xdg/app/config.toml", "/x/app/config.toml"}},
                    PlaceCase{"xdg_home_with_slash",
                              {{"XDG_CONFIG_HOME", "/x/"}},
                              "/x/app/config.toml",
                              {"/etc/xdg/app/config.toml", "/x/app/config.toml"}},
                    PlaceCase{"relative_xdg_home_is_ignored",
                              {{"XDG_CONFIG_HOME", "x"}, {"HOME", "/h"}},
                              "/h/.config/app/config.toml",
                              {"/etc/xdg/app/config.toml", "/h/.config/app/config.toml"}},
                    PlaceCase{"empty_xdg_home",
                              {{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}},
                              "/h/.config/app/config.toml",
                              {"/etc/xdg/app/config.toml", "/h/.config/app/config.toml"}},
                    PlaceCase{
                        "no_home", {{"HOME", "rel"}}, std::nullopt, {"/etc/xdg/app/config.toml"}},
                    PlaceCase{"system_directories_least_important_first",
                              {{"XDG_CONFIG_DIRS", "/a:rel::/b/"}, {"XDG_CONFIG_HOME", "/x"}},
                              "/x/app/config.toml",
                              {"/b/app/config.toml", "/a/app/config.toml", "/x/app/config.toml"}},
                    PlaceCase{"empty_system_directories",
                              {{"XDG_CONFIG_DIRS", ""}},
                              std::nullopt,
                              {"/etc/xdg/app/config.toml"}}),
    [](const auto& info) { return info.param.label; });

// ---------------------------------------------------------------------------------------------
// Writing values back.

// The string toml++ reads for `key` in `text`, the independent check of the escaping.
std::optional<std::string> tomlString(const std::string& text, const std::string& key) {
  // toml++ is used here without exceptions, so a syntax error shows as a false result and has to
  // be tested before table() is called.
  toml::parse_result parsed = toml::parse(text);
  if (!parsed)
    return std::nullopt;
  // A key that is absent or holds something other than a string also gives nullopt, so any way of
  // failing compares unequal to the value expected.
  return parsed.table()[key].value<std::string>();
}

TEST(ConfigWriting, StringsAreEscapedAsTomlReadsThem) {
  // The values aim at what could break a quoted string: its own delimiters, the backslash, control
  // characters with and without a short escape, a C1 control, characters of two and four bytes,
  // and both triple quotes. Lengths are given where the bytes are counted out, without which the
  // string holding a NUL would end there.
  for (const std::string& value :
       {std::string(""), std::string("plain"), std::string("quote \" back \\ slash"),
        std::string("\t\n\r\b\f"), std::string("\x01\x1F\x7F", 3), std::string("nul \0 byte", 10),
        std::string("\xC2\x85 C1"), std::string("caf\xC3\xA9 \xF0\x9F\x98\x80"),
        std::string("'''\"\"\"")}) {
    OptionSet options;
    options.declare<StringKind>("name", "", Usage("a title"));
    ASSERT_TRUE(options.set("name", value).completed());
    // On failure the written text is shown, since the parsed value alone would not tell how it was
    // escaped.
    EXPECT_EQ(tomlString(configText(options), "name"), value) << configText(options);
  }
}

TEST(ConfigWriting, ValuesThatAreNotUtf8AreLeftOutWithAComment) {
  OptionSet options;
  options.declare<StringKind>("name", "", Usage("a title"));
  options.declare("tag", std::vector<std::string>{}, Usage("a tag"), ListKind<StringKind>());
  // The byte 0xFF occurs nowhere in valid UTF-8, and TOML text must be UTF-8, so no escape could
  // carry this value.
  ASSERT_TRUE(options.set("name", "\xFF").completed());
  ASSERT_TRUE(options.set("tag", "ok").completed());
  // One bad element is enough to leave out the whole list, "ok" included; writing the rest would
  // read back as a different value.
  ASSERT_TRUE(options.set("tag", "caf\xE9").completed());
  EXPECT_EQ(configText(options),
            "# a title\n# name is left out: its value is not valid UTF-8\n\n"
            "# a tag\n# tag is left out: its value is not valid UTF-8\n");
}

TEST(ConfigWriting, ShowsUsageAsCommentsAndKindsAsTomlTypes) {
  OptionSet options(settings());
  declareAll(options);
  // Options come in order of name, not of declaration. output does not appear, because kRules
  // makes it not configurable, and tag is written as tags. The dotted name is quoted as one key,
  // so no table header is needed that would capture the keys after it. The float 1.0 comes out as
  // 1, an integer to TOML, which reading accepts for a float option.
  EXPECT_EQ(configText(options, ConfigValues::all, kRules),
            "# copies\ncount = 1\n\n"
            "# where\ndir = \"/tmp\"\n\n"
            "# write nothing\ndry-run = false\n\n"
            "# output format\nformat = \"png\"\n\n"
            "# largest output\nmax-size = \"10MiB\"\n\n"
            "# a title\nname = \"\"\n\n"
            "# grouped\n\"output.quality\" = 0\n\n"
            "# quality from 1 to 100\nquality = 85\n\n"
            "# size factor\nscale = 1\n\n"
            "# sizes\nsize = [1, 2]\n\n"
            "# a tag\ntags = []\n\n"
            "# give up after this long\ntimeout = \"30s\"\n\n"
            "# say more\nverbose = 0\n");
}

// Changed means that the value differs from the default, not that it was set: quality went to 90
// and back to 85, so it is left out. The one "true" makes the count 1, and "3" replaces the
// default [1, 2].
TEST(ConfigWriting, OnlyChangedValuesWhenAsked) {
  OptionSet options(settings());
  declareAll(options);
  ASSERT_TRUE(options.set("quality", "90").completed());
  ASSERT_TRUE(options.set("quality", "85").completed());  // back to its default
  ASSERT_TRUE(options.set("verbose", "true").completed());
  ASSERT_TRUE(options.set("size", "3").completed());
  EXPECT_EQ(configText(options, ConfigValues::changed, kRules),
            "# sizes\nsize = [3]\n\n# say more\nverbose = 1\n");
}

TEST(ConfigWriting, AnEmptyListOverANonEmptyDefaultIsLeftOut) {
  OptionSet options;
  std::vector<std::int64_t> sizes;
  // Bound to the caller's vector, with [1] as the default.
  options.bind(sizes, "size", {1}, Usage("sizes"), ListKind<IntegerKind>());
  options.declare("tag", std::vector<std::string>{}, Usage("a tag"),
                  ListKind<StringKind>().splitAt(','));
  // Empties the variable behind the option's back, which configText sees as the current value.
  // Writing `size = []` would be wrong: an empty array keeps the default when read, so it would
  // come back as [1].
  sizes.clear();
  // With splitAt(',') one text makes two elements, and the file shows them as a proper array.
  ASSERT_TRUE(options.set("tag", "a,b").completed());
  EXPECT_EQ(configText(options),
            "# sizes\n# size is left out: it is empty, which a file cannot say\n\n"
            "# a tag\ntag = [\"a\", \"b\"]\n");
}

TEST(ConfigWriting, UsageCommentsHoldOnlyWhatTomlAllows) {
  OptionSet options;
  // Usage text goes into comments, where a raw line feed would end the comment and leave `lines`
  // to be parsed as a key. Each line gets its own #, the control character turns into a space
  // (hence two spaces before "and"), and the invalid byte becomes U+FFFD, written EF BF BD.
  options.declare<IntegerKind>("n", 1, Usage("two\nlines\x01 and \xFF"));
  const std::string text = configText(options);
  EXPECT_EQ(text, "# two\n# lines  and \xEF\xBF\xBD\nn = 1\n");
  // The exact text could match and still not be TOML, so the parser has the last word.
  EXPECT_TRUE(toml::parse(text));
}

// Random values of every kind, written and read back into a set declared the same way.
TEST(ConfigWriting, RandomValuesOfEveryKindReadBackTheSame) {
  // The seed is fixed and the engine's sequence is laid down by the standard, so a failing round
  // fails again on the next run.
  std::mt19937_64 random(20261218);
  // Gives 0 to below - 1; below must not be zero.
  const auto pick = [&](std::uint64_t below) { return random() % below; };
  const auto randomText = [&] {
    // Each piece is complete, valid UTF-8, so any joining of them is valid too; a broken one would
    // have the value left out and the comparison fail. The rest are characters with a meaning in
    // TOML strings, arrays, comments or keys.
    static const std::vector<std::string> pieces{
        "a", "Z",  " ", "\"", "\\", "\t", "\n", "\x01",    "\x7F", "\xC3\xA9", "\xF0\x9F\x98\x80",
        ",", ", ", "]", "[",  "'",  "#",  "=",  "\xC2\x85"};
    std::string text;
    // From no pieces to seven, so the empty string is tried as well.
    for (std::uint64_t n = pick(8); n > 0; --n)
      text += pieces[pick(pieces.size())];
    return text;
  };
  for (int round = 0; round < 300; ++round) {
    OptionSet written(settings());
    declareAll(written);
    // An ASSERT inside a lambda returns from the lambda alone, so the test itself has to look at
    // HasFatalFailure once the values are set. The random ranges keep within what each kind takes,
    // quality for one being 1 + pick(100), that is 1 to 100. count uses all 64 bits, so about half
    // its values exceed the largest TOML integer and cannot be written as bare integers.
    const auto set = [&](const std::string& name, const std::string& text) {
      ASSERT_TRUE(written.set(name, text).completed()) << name << " " << text;
    };
    set("quality", std::to_string(1 + pick(100)));
    set("scale", std::to_string(static_cast<double>(random()) / 1e15 + 1e-9));
    set("format", std::vector<std::string>{"png", "jpeg", "webp"}[pick(3)]);
    set("timeout", std::to_string(pick(1000000000000)) + "ns");
    set("max-size", std::to_string(random() >> pick(64)));
    set("count", std::to_string(random()));
    // With no call at all, tag keeps its empty default and is written as an empty array, which
    // reads back as empty.
    for (std::uint64_t n = pick(4); n > 0; --n)
      set("tag", randomText());
    // At least one element, so the default [1, 2] is replaced in every round. The cast makes about
    // half of the values negative.
    for (std::uint64_t n = 1 + pick(3); n > 0; --n)
      set("size", std::to_string(static_cast<std::int64_t>(random())));
    for (std::uint64_t n = pick(4); n > 0; --n)
      set("verbose", "true");
    set("dry-run", pick(2) == 0 ? "true" : "false");
    set("name", randomText());
    set("dir", randomText());
    set("output.quality", std::to_string(static_cast<std::int64_t>(random())));
    // Stops after a refused value, before a set that is not as intended is written and compared.
    if (HasFatalFailure())
      return;

    const std::string text = configText(written, ConfigValues::all, kRules);
    // Starts from the same defaults, so a value that was not written, or was written and not read,
    // shows up as a difference.
    OptionSet read(settings());
    declareAll(read);
    // Needs the same rules as the writing: the list stands under tags, which without kRules would
    // be an unknown key.
    const ScanOutcome outcome = readConfigText(read, text, "written", kRules);
    ASSERT_TRUE(outcome.completed()) << outcome.message << "\n" << text;
    std::map<std::string, std::string> expected = valuesOf(written);
    expected["output"] = "";  // not configurable
    EXPECT_EQ(valuesOf(read), expected) << text;
  }
}

}  // namespace
}  // namespace quiz
