// The parts of the configuration unit that the calls for a tree of commands share with those for
// a set: reading a file's text, reading TOML with tables that may name commands, and writing one
// set's keys. Private to the unit; kept apart so that a program reading a set's file links no
// commands code.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/config.hpp"
#include "quiz/internal/file_access.hpp"
#include "quiz/internal/option_record.hpp"
#include "quiz/options.hpp"

namespace quiz {
class Command;
}

namespace quiz::internal {

// How a file's tables reach the commands below a command. Only the tree's calls give one.
class CommandTables {
 public:
  // The command directly below `command` that `name` names (its name or an alias), or null.
  virtual Command* below(const Command& command, std::string_view name) const = 0;
  virtual OptionSet& optionsOf(Command& command) const = 0;
  // The names and aliases of the commands directly below `command`, for suggestions.
  virtual void namesBelow(const Command& command, std::vector<std::string>& names) const = 0;
  // Whether the option is the command's own rather than one handed down from above.
  virtual bool isOwn(const OptionRecord& option) const = 0;

 protected:
  ~CommandTables() = default;
};

// Reads TOML text into `options`; with `tables`, a table naming a command below `root` sets that
// command's options (root is then the tree's root command).
ScanOutcome readConfigInto(OptionSet& options, Command* root, const CommandTables* tables,
                           std::string_view text, std::string_view shownName,
                           const ConfigRules& rules);

// The text of the file at `path`, read safely; an error outcome for a file that cannot be read,
// and no text for a missing file that need not be there.
ScanOutcome readConfigFileText(std::string_view path, ConfigPresence presence,
                               std::optional<std::string>& text);

// readConfigFile and readConfigFiles for a set or a tree, given readConfigText for it.
template <class Target>
ScanOutcome readConfigFileInto(Target& target, std::string_view path, ConfigPresence presence,
                               const ConfigRules& rules) {
  std::optional<std::string> text;
  if (ScanOutcome outcome = readConfigFileText(path, presence, text); !outcome.completed() || !text)
    return outcome;
  return readConfigText(target, *text, shownPath(path), rules);
}

template <class Target>
ScanOutcome readConfigFilesInto(Target& target, std::span<const std::string> paths,
                                const ConfigRules& rules) {
  for (const std::string& path : paths) {
    if (ScanOutcome outcome = readConfigFileInto(target, path, ConfigPresence::optional, rules);
        !outcome.completed())
      return outcome;
  }
  return {};
}

// The set's keys as configText writes them, leaving out the options `skip` names.
std::string configKeys(const OptionSet& options, ConfigValues which, const ConfigRules& rules,
                       bool (*skip)(const OptionRecord& option));

// A TOML key for `name`: bare when it can be, else a basic string; nothing for text that is not
// valid UTF-8.
std::optional<std::string> tomlKey(std::string_view name);

}  // namespace quiz::internal
