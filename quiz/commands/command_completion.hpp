// Shell completion scripts for a tree of commands: one script that offers, where a command is
// due, the names and aliases of the commands below (and "help" with CommandSettings::helpCommand,
// followed by command names), and after a command's name that command's options and values, as
// the script of its option set does (with CommandSettings::globalOptions, those of the commands
// above it too).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quiz/commands.hpp"
#include "quiz/output.hpp"
#include "quiz/presentation/completion.hpp"

namespace quiz {

// Writes the completion script of `tree` for the root's name to `sink`, as one piece. Names,
// words and summaries are quoted for the shell as writeCompletion quotes a set's texts. Gives
// why nothing was written, as writeCompletion does, or nothing when the script was.
std::optional<std::string> writeCommandCompletion(TextSink& sink, const CommandTree& tree,
                                                  Shell shell);

// writeCommandCompletion for the shell called `shell`, as CommandSettings::completion takes it: a
// tree made with CommandSettings{.completion = &writeCommandCompletionFor} answers
// "--completion=bash" with the tree's script.
std::optional<std::string> writeCommandCompletionFor(TextSink& sink, const CommandTree& tree,
                                                     std::string_view shell);

}  // namespace quiz
