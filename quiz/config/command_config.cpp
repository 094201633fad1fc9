// Configuration files for a tree of commands: a table named after a command holds that command's
// options, nested tables the commands below it. A unit of its own, so that a program reading a
// set's file links no commands code.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/commands.hpp"
#include "quiz/config.hpp"
#include "quiz/config/config_access.hpp"
#include "quiz/config/config_parts.hpp"
#include "quiz/internal/forwarded_option.hpp"

namespace quiz {
namespace {

class TreeTables final : public internal::CommandTables {
 public:
  Command* below(const Command& command, std::string_view name) const override {
    return command.findCommand(name);
  }
  OptionSet& optionsOf(Command& command) const override { return command.options(); }
  void namesBelow(const Command& command, std::vector<std::string>& names) const override {
    for (const Command* below : command.commands()) {
      names.emplace_back(below->name());
      for (const std::string_view alias : below->aliases())
        names.emplace_back(alias);
    }
  }
  bool isOwn(const internal::OptionRecord& option) const override {
    return !internal::isForwardedOption(option);
  }
};

bool isForwarded(const internal::OptionRecord& option) {
  return internal::isForwardedOption(option);
}

// Whether the parent's table holds a key the command's table would be written over: an option
// named as the command is.
bool keyTaken(const Command& parent, std::string_view name, const ConfigRules& rules) {
  const internal::OptionRecord* option = internal::ConfigAccess::find(parent.options(), name);
  return option != nullptr && internal::isConfigurable(*option, rules) && !isForwarded(*option);
}

// Each command's table below `command`, depth first in the order they were added: its header,
// the path of names from the root's down, then its keys. A command with no keys to write gets no
// header of its own; its commands' headers still name it.
void appendTables(std::string& out, const Command& command, const std::string& header,
                  ConfigValues which, const ConfigRules& rules) {
  for (const Command* below : command.commands()) {
    const std::optional<std::string> key = internal::tomlKey(below->name());
    if (!key || keyTaken(command, below->name(), rules)) {
      out.append(out.empty() ? "" : "\n")
          .append("# the options of command ")
          .append(key ? *key : std::string("(a name that is not valid UTF-8)"))
          .append(key ? " are left out: an option has its name\n" : " are left out\n");
      continue;
    }
    const std::string path = header.empty() ? *key : std::string(header).append(".").append(*key);
    const std::string keys = internal::configKeys(below->options(), which, rules, &isForwarded);
    if (!keys.empty())
      out.append(out.empty() ? "" : "\n").append("[").append(path).append("]\n").append(keys);
    appendTables(out, *below, path, which, rules);
  }
}

}  // namespace

ScanOutcome readConfigText(CommandTree& tree, std::string_view text, std::string_view shownName,
                           const ConfigRules& rules) {
  const TreeTables tables;
  return internal::readConfigInto(tree.root().options(), &tree.root(), &tables, text, shownName,
                                  rules);
}

ScanOutcome readConfigFile(CommandTree& tree, std::string_view path, ConfigPresence presence,
                           const ConfigRules& rules) {
  return internal::readConfigFileInto(tree, path, presence, rules);
}

ScanOutcome readConfigFiles(CommandTree& tree, std::span<const std::string> paths,
                            const ConfigRules& rules) {
  return internal::readConfigFilesInto(tree, paths, rules);
}

std::string configText(const CommandTree& tree, ConfigValues which, const ConfigRules& rules) {
  std::string out = internal::configKeys(tree.root().options(), which, rules, &isForwarded);
  appendTables(out, tree.root(), "", which, rules);
  return out;
}

}  // namespace quiz
