// The pieces of a completion script that a script for several option sets is made of: one set's
// completion function, with text of the caller's put in where the set's options end, and the
// quoting and naming the whole script shares.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quiz/options.hpp"
#include "quiz/presentation/completion.hpp"

namespace quiz::internal {

// Text put into a set's function. Left as they are, the function is the one writeCompletion
// writes.
struct CompletionHooks {
  // Table lines after the set's own, each ending in a line feed.
  std::string_view tables;
  // Bash and zsh: run once the arguments before the current one are read, where the variables
  // "line" (bash), "i" (the index of the argument that ended the options, or of the current
  // one), "at", "rest", "files" and "candidates" (bash) tell what they found.
  std::string_view optionsRead;
  // Fish: where the arguments come from, what runs as each is read, and what runs instead of
  // offering file names when "--" (at $line[$n]), a positional argument or the current word
  // ends the options.
  std::string_view line = "(commandline -opc)";
  std::string_view wordRead;
  std::string_view afterDashes = "__fish_complete_path $cur";
  std::string_view atArgument = "__fish_complete_path $cur";
  std::string_view atCurrent = "__fish_complete_path $cur";
};

// The definition of the function `function` that completes the arguments of `options`, without
// the script's head comments and the line that registers it; or why it cannot be written.
std::optional<std::string> completionFunction(const OptionSet& options, Shell shell,
                                              std::string_view function,
                                              const CompletionHooks& hooks, std::string& out);

// What follows the completion function `function` in the script for `programName`: the lines
// that register it (and in zsh call it when the file is autoloaded).
std::string completionRegistration(Shell shell, std::string_view function,
                                   std::string_view programName);

// `name` made a shell function's name that no other name gives.
std::string completionFunctionName(std::string_view name);

// `text` quoted for the shell as a single word in which nothing expands.
void appendShellQuoted(Shell shell, std::string& out, std::string_view text);

// The first line of `text`, with nothing a terminal acts on.
std::string completionDescription(std::string_view text);

// Why `programName` cannot be completed, or nothing.
std::optional<std::string> programNameProblem(std::string_view programName);

}  // namespace quiz::internal
