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
