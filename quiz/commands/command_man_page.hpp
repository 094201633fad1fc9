// Manual pages for a tool made of commands: a page per command, "kv-put" for `kv put`, each with
// the command's options, the commands below it and the pages around it.
#pragma once

#include <string>

#include "quiz/commands.hpp"
#include "quiz/output.hpp"
#include "quiz/presentation/man_page.hpp"

namespace quiz {

// The name of the command's page: its path with "-" between the names ("kv-put"); the program's
// name for the root.
std::string manPageName(const Command& command);

// Writes the manual page of `command` (writeManPage): named manPageName(command), with the path
// as the user types it in SYNOPSIS ("kv put [option ...] KEY VALUE"), the command's summary for
// NAME unless `texts` gives one, "COMMAND [ARGUMENTS...]" as the operands of a command with
// commands below it unless `texts` gives others, those commands and their aliases under
// COMMANDS, and the pages of the command above and those below under SEE ALSO. The other texts
// (section, date, version, description, exit statuses) are taken from `texts`.
void writeCommandManPage(TextSink& sink, const Command& command, ManPageTexts texts);

}  // namespace quiz
