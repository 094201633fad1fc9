// How an option set scans and presents itself beyond the defaults: one Settings, given when the
// set is made. Each setting is off by default, so a set made without settings, or with
// Settings{}, scans and lists as a set always has; a program that uses none links none of their
// code.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quiz {

// The order of the entries in the usage listing (within each group, when there are groups).
enum class ListingOrder { byName, byDeclaration };

// How the listing wraps usage texts and the description.
enum class Wrap {
  none,             // as given
  atWidth,          // at Settings::width columns
  atTerminalWidth,  // at the terminal's width when the listing goes to a terminal, else none
};

// The command-line conventions a set is scanned, listed and reported by.
enum class Style {
  // -name, -name=value, -name value; one dash or two mean the same. The first positional argument
  // ends the options unless Settings::optionsAmongPositionals says otherwise.
  singleDash,
  // GNU conventions (docs/gnu-style.md): a one-byte name is a short option, -v, which may stand
  // in a cluster (-vvv, -abc, -ofile); a longer name is a long option, --output, --output=file;
  // options stand among positionals; messages name options as typed and begin with the program
  // name; the listing puts each text in a column beside the names.
  gnu,
};

class TextSink;
class OptionSet;

// Writes the completion script for the shell called `shell` ("bash", "zsh" or "fish"):
// writeCompletionFor in quiz/presentation/completion.hpp. Gives why nothing was written, or
// nothing when the script was.
using CompletionWriter = std::optional<std::string> (*)(TextSink& sink, const OptionSet& options,
                                                        std::string_view shell,
                                                        std::string_view programName);

// Reads the environment variable `name`: its value, or null when it is not set. std::getenv is
// the usual one; a test passes its own.
using EnvironmentLookup = const char* (*)(const char* name);

// How an option set scans and presents itself. Each setting is off by default: a set made
// without settings, or with Settings{}, scans and lists exactly as described for OptionSet.
struct Settings {
  // Scanning goes on past positional arguments, applying the options among them, and stops only
  // at "--"; the positional arguments are collected in order, those after "--" last. Off: the
  // scan stops at the first positional argument.
  bool optionsAmongPositionals = false;
  // An error is reported (reportScanStop) as its message and one line saying how to get help,
  // "Run '<program> -h' for usage." (-help when the program declares h; no line when it declares
  // both), instead of the message and the whole listing.
  bool shortErrors = false;

  // The listing: a paragraph under the usage line, and what follows the program name on it
  // ("[options] PATTERN [FILE...]", which makes the line "Usage: qgrep [options] ...").
  std::string_view description = {};
  std::string_view synopsis = {};
  ListingOrder order = ListingOrder::byName;
  Wrap wrap = Wrap::none;
  std::size_t width = 80;  // for Wrap::atWidth; 0 leaves the text unwrapped
  // An entry shows its option's bounds (OptionInfo::bounds) after the default, in the words of
  // the refusals: "(default 4; at least 1, at most 64)".
  bool listBounds = false;

  // Values from the environment: every option is read from the variable named by this prefix
  // and its name upper-cased, "-" and "." made "_" ("QGREP_" gives QGREP_MAX_COUNT for
  // -max-count), unless setEnvironmentVariable names one. Empty: only the named ones.
  std::string_view environmentPrefix = {};
  // How variables are read; null: std::getenv.
  EnvironmentLookup environment = nullptr;
  // An argument "@path" where an option may stand is replaced by the arguments in the file,
  // one per line (docs/environment-and-files.md).
  bool optionFiles = false;
  // The version line, such as "qgrep 1.2.0": the set declares the option `versionOption`,
  // which ends a scan with ScanOutcome::Kind::versionRequested. Empty: no version option.
  std::string_view version = {};
  std::string_view versionOption = "version";
  // Given, the set declares the option `completionOption`, which takes a shell's name and ends a
  // scan with ScanOutcome::Kind::completionRequested; reportScanStop then writes the script with
  // it. A request is never blocked by a missing required option or positional. Null: none.
  CompletionWriter completion = nullptr;
  std::string_view completionOption = "completion";

  // The conventions of the command line (Style). In the GNU style, options stand among
  // positionals unless `optionsEndAtFirstPositional` is set or the environment has
  // POSIXLY_CORRECT; "--" always ends them.
  Style style = Style::singleDash;
  bool optionsEndAtFirstPositional = false;
  // GNU style: a long name may be given by any beginning of it that no other long name shares
  // (--qual for --quality).
  bool abbreviations = false;
  // The message for an unknown option names the declared names nearest to it ("did you mean
  // -quality?"). Always on in the GNU style.
  bool suggestions = false;

  bool operator==(const Settings&) const = default;
};

}  // namespace quiz
