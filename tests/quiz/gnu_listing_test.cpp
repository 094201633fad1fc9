// The listing in the GNU style, compared byte for byte with listings written out by hand: heads
// with short and long names, the help entry for the free help names, the text column and its
// cap, wrapping, usage texts of several lines, positionals, groups; and the same declarations
// listed in the default style as they always were.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

#include "quiz/kinds/byte_size_kind.hpp"
#include "quiz/kinds/callback_kind.hpp"
#include "quiz/kinds/choice_kind.hpp"
#include "quiz/kinds/duration_kind.hpp"
#include "quiz/kinds/float_kind.hpp"
#include "quiz/kinds/list_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"

namespace quiz {
namespace {

using namespace std::chrono_literals;

// Compares complete option listings, most of them in the GNU style, with text written out in full.
// A table entry pairs settings and a declaring function with the expected listing. The single test
// body builds a new OptionSet from the settings, lets the function fill it, writes the listing
// into a StringSink and compares the result as one string. Nothing is shared between entries
// except declareImgconv, which two of them run under different styles. Spaces and line ends count,
// so lengthening one head can move the text column of its whole entry.
struct GnuListingCase {
  // Also becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as googletest demands of parameter names.
  std::string label;
  Settings settings;
  // A plain function pointer: a lambda in the table converts to it only while it captures nothing,
  // so an entry's declarations cannot depend on outside state.
  void (*declare)(OptionSet&);
  std::string expected;
  // Last and with a default, so that an entry may leave it out; the expected text then has to say
  // "prog" in its usage line.
  std::string_view program = "prog";
};

// googletest finds this through the namespace of the case type, so it has to stay beside the
// struct. Without it a failure would show the case as raw bytes instead of its label.
void PrintTo(const GnuListingCase& c, std::ostream* out) {
  *out << c.label;
}

class GnuListing : public testing::TestWithParam<GnuListingCase> {};

TEST_P(GnuListing, IsWrittenAsExpected) {
  OptionSet options(GetParam().settings);
  GetParam().declare(options);
  StringSink sink;
  // The program name enters only here and shows up in the first line: "Usage: prog [options] ..."
  // when the set has positionals or a synopsis, and "Usage of prog:" in the entries that have
  // neither.
  options.writeListing(sink, GetParam().program);
  EXPECT_EQ(sink.take(), GetParam().expected);
}

// An image converter with the usual mix: required, defaults, a variable, a list, a counting
// switch, a boolean, long names only, a version option and a variadic positional.
void declareImgconv(OptionSet& o) {
  // The empty default leaves no "(default ...)" in the listing; the call to require below puts
  // "(required)" in that place. Alias, placeholder and requirement refer to the option by name, so
  // they come after its declaration.
  o.declare<StringKind>("output", "", Usage("where to write"));
  o.addAlias("output", "o");
  o.setPlaceholder("output", "FILE");
  o.require("output");
  o.declare<IntegerKind>("quality", 85, Usage("output quality, 1 to 100"));
  o.addAlias("quality", "q");
  o.setPlaceholder("quality", "N");
  // The variable is listed after the default, outside the parentheses: "(default 85)
  // [$IMGCONV_QUALITY]".
  o.setEnvironmentVariable("quality", "IMGCONV_QUALITY");
  o.declare<FloatKind>("scale", 1.0, Usage("scale factor"));
  o.addAlias("scale", "s");
  o.setPlaceholder("scale", "X");
  // No placeholder is set, so the choices themselves stand in the head, joined by bars. "-f,
  // --format png|jpeg|webp" is then too wide for the text column, and its text goes on the next
  // line.
  o.declare("format", "png", Usage("output format"), ChoiceKind{"png", "jpeg", "webp"});
  o.addAlias("format", "f");
  o.declare<DurationKind>("timeout", 30s, Usage("give up after this long"));
  o.addAlias("timeout", "t");
  // This placeholder makes the head 24 columns wide: 2 of margin, 4 for "-t, ", 9 for "--timeout"
  // and 9 for a space and DURATION. That is over the 22 that fit, so the GNU listing puts the text
  // below.
  o.setPlaceholder("timeout", "DURATION");
  // The default is given in bytes and listed in the largest fitting unit: 10 * 1024 * 1024 =
  // 10485760 appears as "10MiB".
  o.declare<ByteSizeKind>("max-size", 10 * 1024 * 1024, Usage("largest output"));
  o.setPlaceholder("max-size", "SIZE");
  // An empty list as default is not mentioned in the listing, and neither are the zero of
  // "verbose" and the false of "dry-run" below.
  o.declare("tag", {}, Usage("add a tag; may be repeated"), ListKind<StringKind>());
  o.setPlaceholder("tag", "TAG");
  o.declare("verbose", 0, Usage("say more; repeat for more"), CallbackSwitchKind());
  o.addAlias("verbose", "v");
  o.declare<BooleanKind>("dry-run", false, Usage("show what would be done"));
  o.addAlias("dry-run", "n");
  // Being variadic adds the dots to the name, in the usage line and under "Arguments:" alike. A
  // required positional has no brackets in the usage line, and its text gets no "(required)" as an
  // option's does.
  o.declareVariadic<StringKind>("INPUT", Usage("image to convert"), Presence::required);
}

// Unless an entry sets another order, its options are expected sorted by name, whatever the order
// of declaration. Under GNU style the text column is two past the widest head but at most 24: in
// the first entry the widest head that fits, "--max-size SIZE", ends at 21, yet the column is 24
// and not 23 because two wider heads push it to the cap.
INSTANTIATE_TEST_SUITE_P(
    Table, GnuListing,
    testing::Values(
        GnuListingCase{"imgconv", Settings{.version = "imgconv 1.0", .style = Style::gnu},
                       declareImgconv,
                       R"(Usage: imgconv [options] INPUT...

Arguments:
  INPUT...              image to convert

Options:
  -n, --dry-run         show what would be done
  -f, --format png|jpeg|webp
                        output format (default png)
  -h, --help            show this help and exit
      --max-size SIZE   largest output (default 10MiB)
  -o, --output FILE     where to write (required)
  -q, --quality N       output quality, 1 to 100 (default 85) [$IMGCONV_QUALITY]
  -s, --scale X         scale factor (default 1)
      --tag TAG         add a tag; may be repeated
  -t, --timeout DURATION
                        give up after this long (default 30s)
  -v, --verbose         say more; repeat for more
      --version         print the version and exit
)",
                       "imgconv"},
        // The same set in the default style: no help entry, one dash, texts under the heads.
        GnuListingCase{"imgconv_in_the_default_style", Settings{.version = "imgconv 1.0"},
                       declareImgconv,
                       "Usage: imgconv [options] INPUT...\n"
                       "\n"
                       "Arguments:\n"
                       "  INPUT...\n"
                       "    \timage to convert\n"
                       "\n"
                       "Options:\n"
                       "  -n, -dry-run\n"
                       "    \tshow what would be done\n"
                       "  -f, -format png|jpeg|webp\n"
                       "    \toutput format (default png)\n"
                       "  -max-size SIZE\n"
                       "    \tlargest output (default 10MiB)\n"
                       "  -o, -output FILE\n"
                       "    \twhere to write (required)\n"
                       "  -q, -quality N\n"
                       "    \toutput quality, 1 to 100 (default 85) [$IMGCONV_QUALITY]\n"
                       "  -s, -scale X\n"
                       "    \tscale factor (default 1)\n"
                       "  -tag TAG\n"
                       "    \tadd a tag; may be repeated\n"
                       "  -t, -timeout DURATION\n"
                       "    \tgive up after this long (default 30s)\n"
                       "  -v, -verbose\n"
                       "    \tsay more; repeat for more\n"
                       "  -version\n"
                       "    \tprint the version and exit\n",
                       "imgconv"},
        // 22 columns still leave two spaces before column 24; 23 do not.
        GnuListingCase{"heads_at_the_cap", Settings{.style = Style::gnu},
                       [](OptionSet& o) {
                         // A head without a short name is indented by 6, the margin of 2 plus the
                         // 4 that "-x, " would take. With two dashes and 15 letters this one
                         // reaches 6 + 2 + 15 = 23; the next, one letter shorter, reaches 22.
                         // Declaring the longer one first also shows that the listing sorts by
                         // name.
                         o.declare<BooleanKind>("one-too-long-xy", false, Usage("goes below"));
                         o.declare<BooleanKind>("exactly-fits-x", false, Usage("fits beside"));
                       },
                       R"(Usage of prog:
      --exactly-fits-x  fits beside
  -h, --help            show this help and exit
      --one-too-long-xy
                        goes below
)"},
        // The widest head is a positional's; the column is two spaces after it.
        GnuListingCase{"narrow_column_set_by_a_positional", Settings{.style = Style::gnu},
                       [](OptionSet& o) {
                         // A one-letter name is listed with one dash and no gap for a long name.
                         o.declare<BooleanKind>("a", false, Usage("archive mode"));
                         o.declarePositional<StringKind>(
                             "DESTINATION", "", Usage("where to copy to"), Presence::required);
                         // Optional, so the usage line puts it in brackets, and its default is
                         // listed as an option's would be.
                         o.declarePositional<IntegerKind>("COUNT", 1, Usage("how many copies"),
                                                          Presence::optional);
                       },
                       R"(Usage: prog [options] DESTINATION [COUNT]

Arguments:
  DESTINATION  where to copy to
  COUNT        how many copies (default 1)

Options:
  -a           archive mode
  -h, --help   show this help and exit
)"},
        // A head of wide characters takes two columns for each: the column is two spaces after
        // its 14.
        GnuListingCase{"column_set_by_a_head_of_wide_characters", Settings{.style = Style::gnu},
                       [](OptionSet& o) {
                         // The positional below has 6 characters in 18 bytes. Two columns for each
                         // make 12, and with the margin 14, so texts start at 16. Counting bytes
                         // would give 22; counting one column for each character would leave "-h,
                         // --help" as the widest head and give 14.
                         o.declare<BooleanKind>("a", false, Usage("archive mode"));
                         o.declarePositional<StringKind>(
                             "\xe5\x87\xba\xe5\x8a\x9b\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4"
                             "\xe3\x83\xab",
                             "", Usage("where to write"), Presence::required);
                       },
                       "Usage: prog [options] "
                       "\xe5\x87\xba\xe5\x8a\x9b\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\n"
                       "\nArguments:\n"
                       "  \xe5\x87\xba\xe5\x8a\x9b\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab"
                       "  where to write\n"
                       "\nOptions:\n"
                       "  -a            archive mode\n"
                       "  -h, --help    show this help and exit\n"},
        // Later lines of a usage text start at the column as they are; a blank one stays empty;
        // the default follows the last line. Ö takes one column.
        GnuListingCase{"usage_of_several_lines", Settings{.style = Style::gnu},
                       [](OptionSet& o) {
                         // The two spaces that begin the later lines are part of the text and are
                         // kept on top of the column: with the column at 21, "fast" and "best"
                         // start at 23.
                         o.declare("mode", "fast",
                                   Usage("how to compress:\n"
                                         "  fast  quick, larger output\n"
                                         "  best  slow, smaller output"),
                                   ChoiceKind{"fast", "best"});
                         o.addAlias("mode", "m");
                         // Takes the place of the choices in the head. Left out, "-m, --mode
                         // fast|best" would be 22 columns wide and move the text column from 21 to
                         // 24.
                         o.setPlaceholder("mode", "MODE");
                         o.declare<IntegerKind>("size", 100,
                                                Usage("largest file\n\nsee the manual"));
                         o.addAlias("size", "S");
                         // The widest head of the entry: 2 + 4 + 6 + 1 + 6 = 19 columns, which
                         // puts the column at 21. Counted in bytes it would be 20, since Ö takes
                         // two in UTF-8, and every text would move by one.
                         o.setPlaceholder("size", "GRÖSSE");
                       },
                       R"(Usage of prog:
  -h, --help         show this help and exit
  -m, --mode MODE    how to compress:
                       fast  quick, larger output
                       best  slow, smaller output (default fast)
  -S, --size GRÖSSE  largest file

                     see the manual (default 100)
)"},
        // Texts wrap at the width, continuing at the column; the description wraps from the
        // margin as in the default style. A line of exactly the room left stays whole.
        GnuListingCase{
            "wrapped_at_a_width",
            Settings{.description = "Searches the given files for lines that match the pattern, "
                                    "printing each one.",
                     .synopsis = "[options] PATTERN [FILE...]",
                     .wrap = Wrap::atWidth,
                     .width = 60,
                     .style = Style::gnu},
            [](OptionSet& o) {
              // With a width of 60 and the column at 24, a line has room for 36. The second line,
              // "around each match, before and after", takes 35, so the default wraps to a line of
              // its own; it is wrapped together with the text.
              o.declare<IntegerKind>(
                  "context", 2,
                  Usage("how many lines of context to show around each match, before and after"));
              o.addAlias("context", "C");
              o.setPlaceholder("context", "NUM");
              // The first line of this text, up to "both the", is exactly 36 columns long, the
              // whole room, and must not lose its last word.
              o.declare<BooleanKind>(
                  "ignore-case", false,
                  Usage("ignore case distinctions in both the patterns and the input files"));
              o.addAlias("ignore-case", "i");
              o.declare<StringKind>(
                  "exclude-from", "",
                  Usage("skip files whose base names match any pattern read from FILE"));
              // Makes the head 6 + 14 + 1 + 4 = 25 columns wide, over the cap. That sets the
              // column to 24 although the other heads end at 19 or before.
              o.setPlaceholder("exclude-from", "FILE");
            },
            R"(Usage: prog [options] PATTERN [FILE...]

Searches the given files for lines that match the pattern,
printing each one.

Options:
  -C, --context NUM     how many lines of context to show
                        around each match, before and after
                        (default 2)
      --exclude-from FILE
                        skip files whose base names match
                        any pattern read from FILE
  -h, --help            show this help and exit
  -i, --ignore-case     ignore case distinctions in both the
                        patterns and the input files
)"},
        // The help entry stays with the options in no group, first in declaration order; the
        // column is one for every section.
        GnuListingCase{"groups_in_declaration_order",
                       Settings{.order = ListingOrder::byDeclaration, .style = Style::gnu},
                       [](OptionSet& o) {
                         // Sorted by name, "include" would come before "recursive" and the group
                         // "Output" before "Selection". The expected text has both the other way
                         // round, so it tells declaration order from sorting.
                         o.declare<BooleanKind>("recursive", false,
                                                Usage("descend into directories"));
                         o.addAlias("recursive", "r");
                         o.setGroup("recursive", "Selection");
                         o.declare<StringKind>("include", "", Usage("only files matching GLOB"));
                         o.setPlaceholder("include", "GLOB");
                         o.setGroup("include", "Selection");
                         o.declare("color", "auto", Usage("when to color"),
                                   ChoiceKind{"auto", "always", "never"});
                         o.setGroup("color", "Output");
                         // Declared last but in no group, so it is listed in the first section,
                         // ahead of the groups.
                         o.declare<BooleanKind>("quiet", false, Usage("print nothing"));
                         o.addAlias("quiet", "q");
                       },
                       R"(Usage of prog:

Options:
  -h, --help            show this help and exit
  -q, --quiet           print nothing

Selection:
  -r, --recursive       descend into directories
      --include GLOB    only files matching GLOB

Output:
      --color auto|always|never
                        when to color (default auto)
)"},
        // Every option in a group: the help entry alone under "Options:".
        GnuListingCase{"every_option_grouped", Settings{.style = Style::gnu},
                       [](OptionSet& o) {
                         // The only declared option is in a group, which still leaves a section
                         // "Options:" for the help entry.
                         o.declare<BooleanKind>("x", false, Usage("trace"));
                         o.setGroup("x", "Debugging");
                       },
                       R"(Usage of prog:

Options:
  -h, --help  show this help and exit

Debugging:
  -x          trace
)"},
        GnuListingCase{"no_help_name_free", Settings{.style = Style::gnu},
                       [](OptionSet& o) {
                         // The alias "h" here and the option "help" below take both help names, so
                         // no help entry is listed and "--help" appears only with the set's own
                         // text.
                         o.declare<BooleanKind>("human-readable", false,
                                                Usage("print sizes like 1K"));
                         o.addAlias("human-readable", "h");
                         o.declare<StringKind>("help", "", Usage("explain TOPIC"));
                         o.setPlaceholder("help", "TOPIC");
                       },
                       R"(Usage of prog:
      --help TOPIC      explain TOPIC
  -h, --human-readable  print sizes like 1K
)"},
        GnuListingCase{"only_the_long_help_name_free", Settings{.style = Style::gnu},
                       [](OptionSet& o) {
                         o.declare<StringKind>("host", "", Usage("connect to NAME"));
                         // Takes "-h" away from the help entry, which then shows "--help" alone,
                         // indented as a head without a short name.
                         o.addAlias("host", "h");
                         o.setPlaceholder("host", "NAME");
                       },
                       R"(Usage of prog:
      --help       show this help and exit
  -h, --host NAME  connect to NAME
)"},
        // "-h" is listed where "help" would be: here beside an option of that name.
        GnuListingCase{"only_the_short_help_name_free", Settings{.style = Style::gnu},
                       [](OptionSet& o) {
                         // Takes "--help", which leaves the help entry only "-h". Both sort as
                         // "help", between "all" and "verbose", with the help entry first.
                         o.declare<StringKind>("help", "", Usage("explain TOPIC"));
                         o.setPlaceholder("help", "TOPIC");
                         o.declare<BooleanKind>("verbose", false, Usage("say more"));
                         o.addAlias("verbose", "v");
                         o.declare<BooleanKind>("all", false, Usage("every entry"));
                         o.addAlias("all", "a");
                         // Added after "a" but listed before it: short names are sorted too, and
                         // capital letters come first in byte order.
                         o.addAlias("all", "A");
                       },
                       R"(Usage of prog:
  -A, -a, --all     every entry
  -h                show this help and exit
      --help TOPIC  explain TOPIC
  -v, --verbose     say more
)"}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace quiz
