// How the library stops a program that declared something that can never work. Not part of the
// interface: installed because header-only kinds check their declarations too.
#pragma once

#include <string_view>

namespace quiz::internal {

// Writes "quiz options: <message>" to standard error and aborts: for a declaration or a setting
// that is a fault of the program.
[[noreturn]] void refuseAsProgramFault(std::string_view message);
// The same for `<what> "<name>" <why>`: positional argument "FILE" is declared twice.
[[noreturn]] void refuseAsProgramFault(std::string_view what, std::string_view name,
                                       std::string_view why);

}  // namespace quiz::internal
