// A command's manual page: what the tree knows of it, given to the manual page's writer.
#include "quiz/commands/command_man_page.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quiz {

std::string manPageName(const Command& command) {
  // The path separates names by spaces, and no name below the root can hold one, so `kv remote
  // add` becomes "kv-remote-add".
  std::string name = command.path();
  for (char& byte : name) {
    if (byte == ' ')
      byte = '-';
  }
  return name;
}

void writeCommandManPage(TextSink& sink, const Command& command, ManPageTexts texts) {
  const std::string pageName = manPageName(command);
  const std::string invocation = command.path();
  // These two replace whatever the caller set, while the summary and operands below are filled in
  // only when empty.
  texts.programName = pageName;
  texts.invocation = invocation;
  // The root is made with an empty summary, so its page has one only if the caller gives it.
  if (texts.summary.empty())
    texts.summary = command.summary();
  const std::vector<Command*> below = command.commands();
  if (texts.operands.empty() && !below.empty())
    texts.operands = "COMMAND [ARGUMENTS...]";

  // Each command's names, and the pages around this one.
  std::vector<std::vector<std::string_view>> names;
  std::vector<std::string> pages;
  // The parent's page comes first, then those below in the order added: "kv", "kv-remote-add" for
  // `kv remote`. The root has no parent entry.
  if (command.parent() != nullptr)
    pages.push_back(manPageName(*command.parent()));
  for (const Command* each : below) {
    std::vector<std::string_view> its{each->name()};
    const std::vector<std::string_view> aliases = each->aliases();
    its.insert(its.end(), aliases.begin(), aliases.end());
    names.push_back(std::move(its));
    pages.push_back(manPageName(*each));
  }
  std::vector<ManPageCommand> commands;
  for (std::size_t at = 0; at < below.size(); ++at)
    commands.push_back({names[at], below[at]->summary()});
  // Made once `pages` is complete, since a later push_back could move the strings and leave these
  // views dangling.
  const std::vector<std::string_view> seeAlso(pages.begin(), pages.end());
  texts.commands = commands;
  texts.seeAlso = seeAlso;
  writeManPage(sink, command.options(), texts);
}

}  // namespace quiz
