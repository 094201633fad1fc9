// Pieces of the messages that several parts of the library write. Private to the library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "quiz/options.hpp"

namespace quiz::internal {

class OptionRecord;

inline ScanOutcome errorOutcome(std::string message) {
  return {ScanOutcome::Kind::error, std::move(message)};
}

// flag provided but not defined: -<name>
ScanOutcome notDefined(std::string_view name);

// Reads `text` into the option and marks the value as the arguments' unless its kind refused
// the text: nothing, or the error outcome.
std::optional<ScanOutcome> assignOrRefuse(OptionRecord& option, std::string_view text);

// How the message for a value a kind refused begins, in the kind's wording:
// invalid [boolean ]value "<value>" for
std::string refusedValueOpening(ValueMessage wording, std::string_view value);

// Writes "quiz options: <message>" to standard error and aborts: for a declaration or a setting
// that is a fault of the program.
[[noreturn]] void refuseAsProgramFault(std::string_view message);
// The same for `<what> "<name>" <why>`: positional argument "FILE" is declared twice.
[[noreturn]] void refuseAsProgramFault(std::string_view what, std::string_view name,
                                       std::string_view why);

}  // namespace quiz::internal
