// Pieces of the messages that several parts of the library write. Private to the library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "quiz/internal/program_fault.hpp"
#include "quiz/options.hpp"

namespace quiz::internal {

class OptionRecord;

inline ScanOutcome errorOutcome(std::string message) {
  return {ScanOutcome::Kind::error, std::move(message)};
}

// An option's or a positional's name as a message shows it, after `dashes` ("-", "--" or
// none): as it is when every character of the name prints or is a tab, which only moves on;
// else the quoted form of dashes and name together, so that no byte of a name reaches a
// terminal that could act on it or hide what follows ("-x\x1b]0;t\x07" is shown
// "\"-x\\x1b]0;t\\a\"").
void appendName(std::string& out, std::string_view dashes, std::string_view name);
// As appendName, as a string of its own.
inline std::string shownName(std::string_view dashes, std::string_view name) {
  std::string shown;
  appendName(shown, dashes, name);
  return shown;
}

// The error "<opening><dashes><name>", the name as appendName shows it.
ScanOutcome errorNaming(std::string_view opening, std::string_view dashes, std::string_view name);

// flag provided but not defined: -<name>
ScanOutcome notDefined(std::string_view name);

// Reads `text` into the option and marks the value as the arguments' unless its kind refused
// the text: nothing, or the error outcome, worded as the single-dash style words it ("-fork" for a
// boolean, else "flag -numb"). `scanned`: `text` comes from a scan, which may have met the option
// alone.
std::optional<ScanOutcome> assignOrRefuse(OptionRecord& option, std::string_view text,
                                          bool scanned = false);
// The error when the option's kind refused `text` for `reason`; `subject` names the option in it
// ("option --quality"), or, empty, as the single-dash style does. When a scan met the option
// alone, `text` is its kind's stand-in, which the user never typed, and the message quotes no
// value ("invalid occurrence of -v: ...").
ScanOutcome refusedValue(const OptionRecord& option, std::string_view text, std::string_view reason,
                         std::string_view subject, bool scanned);

// How the message for a value a kind refused begins, in the kind's wording:
// invalid [boolean ]value "<value>" for
std::string refusedValueOpening(ValueMessage wording, std::string_view value);

}  // namespace quiz::internal
