// Shell completion scripts generated from an option set. Loaded into bash, zsh or fish, a
// script offers the set's option names after "-", the words of a kind that keeps a list of
// them after such an option, file names after an option whose value names a file, and file
// names for the arguments after the options. It follows the scanner's rules: "-name=value" and
// "-name value" both give a value, a boolean stands alone, and "--" ends the options, as does the
// first argument that is not an option unless the set takes options among positionals (an
// "@file" that the set reads as an option file does not end them). In the GNU style it offers
// "-o" and "--output", the values after "--output=", "--output", "-o" and in the rest of a
// cluster ("-vofile"), "-h" and "--help", and options among positionals unless the set or
// POSIXLY_CORRECT ends them at the first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quiz/options.hpp"
#include "quiz/output.hpp"

namespace quiz {

enum class Shell { bash, zsh, fish };

// The shell called `name` ("bash", "zsh" or "fish"), or nothing.
std::optional<Shell> shellNamed(std::string_view name);

// Writes the completion script of `options` for the command `programName` to `sink`, as one
// piece. Every name, word and description is quoted for the shell, so no text of the set can
// break the script or run as code in it.
//
// Gives why nothing was written, or nothing when the script was: a program name that is not a
// plain command word (letters, digits and "._+-", not beginning with "-"), or a word that holds
// a NUL byte, which no shell can pass.
std::optional<std::string> writeCompletion(TextSink& sink, const OptionSet& options, Shell shell,
                                           std::string_view programName);

// writeCompletion for the shell called `shell`, as Settings::completion takes it: a set made with
// Settings{.completion = &writeCompletionFor} answers "-completion=bash" with the script.
std::optional<std::string> writeCompletionFor(TextSink& sink, const OptionSet& options,
                                              std::string_view shell, std::string_view programName);

}  // namespace quiz
