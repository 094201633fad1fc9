// A manual page generated from an option set: a roff page for man(7), with the sections
// NAME, SYNOPSIS, DESCRIPTION when given, OPTIONS (each option with all its names, its kind, the
// words it accepts, its default and its environment variable; then -h/-help and, for a set that
// reads option files, @file), COMMANDS when given, ENVIRONMENT when an option has a variable,
// EXIT STATUS and SEE ALSO when given. Names are spelled in the set's style: "-name"; in the GNU
// style "-o, --output" and
// "-h, --help". The texts only the program knows come in ManPageTexts.
#pragma once

#include <span>
#include <string_view>

#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"

namespace quiz {

// One command of a tool made of commands, for the page's COMMANDS section: its names ("rm",
// "remove") and what it does.
struct ManPageCommand {
  std::span<const std::string_view> names;
  std::string_view summary;
};

// One exit status and what it means ("0", "the report was written").
struct ExitStatusText {
  int status;
  std::string_view meaning;
};

// The texts of a manual page that are not in the option set. Every text is written escaped:
// any bytes may be given, and none of them acts as a roff request or escape.
struct ManPageTexts {
  std::string_view programName{};  // as the user types it: "qgrep"
  std::string_view section = "1";
  std::string_view date{};     // shown at the foot: "2025-01-31"
  std::string_view version{};  // shown at the foot after the program name: "2.1"
  std::string_view summary{};  // what the program does, in a few words, for NAME
  // What follows the options in SYNOPSIS: "pattern [file ...]". Empty: the declared
  // positionals ("PATTERN [FILE...]"), if any.
  std::string_view operands{};
  // Paragraphs separated by blank lines; the lines of a paragraph are filled into one.
  std::string_view description{};
  std::span<const ExitStatusText> exitStatuses{};
  // What the user types to run it, shown in SYNOPSIS, when that is not the page's name: "kv put"
  // for the page "kv-put". Empty: programName.
  std::string_view invocation{};
  // The commands the program takes after its options, each listed in COMMANDS after OPTIONS.
  std::span<const ManPageCommand> commands{};
  // Pages of the same section listed in SEE ALSO, last: "kv", "kv-put".
  std::span<const std::string_view> seeAlso{};
};

// Writes the manual page of `options` to `sink`, as one piece. The options are listed in byte
// order of their declared names, as visit() gives them (groups and Settings::order are the
// listing's alone), followed by -h and -help (GNU style: --help) where the program declares no
// option of that name, since those ask for the listing.
void writeManPage(TextSink& sink, const OptionSet& options, const ManPageTexts& texts);

}  // namespace quiz
