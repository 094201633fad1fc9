// Configuration files in TOML: reading a file's keys into a set's options, finding the usual
// files, and writing a set's values back as a file that reads back to the same values. A unit
// of its own (the target quiz::config); a program that does not call it links none of it
// (docs/config.md).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/options.hpp"
#include "quiz/settings.hpp"

namespace quiz {

class CommandTree;

// What a program tells the reader and the writer about its files.
struct ConfigRules {
  // Options a file may not set and a written file leaves out (the output, the --config option
  // itself): a key naming one is refused as unknown.
  std::set<std::string, std::less<>> notConfigurable;
  // Keys a file may use besides the options' names and aliases, each naming an option:
  // {"tags", "tag"}. A written file uses the first such key of an option instead of its name.
  std::map<std::string, std::string, std::less<>> extraKeys;
};

// Whether a file that does not exist is an error: a file the user named must be there, the
// usual places need not be.
enum class ConfigPresence { required, optional };

// The most a configuration file may hold; a larger one is refused unread.
inline constexpr std::size_t kConfigFileBytes = std::size_t{1} << 20;  // 1 MiB

// Reads the TOML file at `path` into the options its keys name (docs/config.md gives the rules).
// A file sets only options that nothing but their defaults or an earlier file has set, so that
// the environment, the arguments and set() win however the calls are ordered; the options it
// sets get ValueSource::configFile. Gives an error outcome, "<file>:<line>:<column>: <what>",
// for the first problem met: a TOML syntax error, an unknown key, a value of a type the option
// cannot take, or a value its kind refuses; and for a file that cannot be read, is not a regular
// file, or is larger than kConfigFileBytes. Values read before an error stay set.
ScanOutcome readConfigFile(OptionSet& options, std::string_view path,
                           ConfigPresence presence = ConfigPresence::required,
                           const ConfigRules& rules = {});

// The same for TOML text already in memory; `shownName` stands for the file in messages.
ScanOutcome readConfigText(OptionSet& options, std::string_view text, std::string_view shownName,
                           const ConfigRules& rules = {});

// Reads each file that exists, in order, a later one overriding an earlier one: the first
// error ends the reading.
ScanOutcome readConfigFiles(OptionSet& options, std::span<const std::string> paths,
                            const ConfigRules& rules = {});

// The user's file: $XDG_CONFIG_HOME/<program>/config.toml, or $HOME/.config/<program>/
// config.toml when XDG_CONFIG_HOME is unset, empty or relative. Nothing when no absolute
// directory is known. `lookup` reads the environment (nullptr: the process's).
std::optional<std::string> userConfigFile(std::string_view program,
                                          EnvironmentLookup lookup = nullptr);

// The files to layer, least important first: <dir>/<program>/config.toml for each absolute
// directory of $XDG_CONFIG_DIRS (/etc/xdg when it is unset or empty), the last one listed
// first, then the user's file.
std::vector<std::string> configFiles(std::string_view program, EnvironmentLookup lookup = nullptr);

// Which values a written file holds.
enum class ConfigValues { all, changed };

// The set's current values as a TOML file, each option under its usage text as a comment, in
// byte order of names; with ConfigValues::changed, only the options whose value differs from
// their default. Reading the text back into a set declared the same way gives the same values.
// Request options (the version, completion) are left out, and so is an option whose value or
// name is not valid UTF-8, which TOML cannot hold: a comment line says so in its place.
std::string configText(const OptionSet& options, ConfigValues which = ConfigValues::all,
                       const ConfigRules& rules = {});

// A tree of commands (quiz/commands.hpp) reads and writes one file for all its commands: the
// top-level keys are the root's options, and a table named after a command (or an alias of one)
// holds that command's options, nested tables the commands below it: [remote.add]. A key in a
// command's table sets only that command's own options, not those of the commands above it,
// which go in their own tables. A table that names no command, no option and no group of
// options is an unknown key. The rules hold for every command's set. Otherwise as for a set.
ScanOutcome readConfigFile(CommandTree& tree, std::string_view path,
                           ConfigPresence presence = ConfigPresence::required,
                           const ConfigRules& rules = {});
ScanOutcome readConfigText(CommandTree& tree, std::string_view text, std::string_view shownName,
                           const ConfigRules& rules = {});
ScanOutcome readConfigFiles(CommandTree& tree, std::span<const std::string> paths,
                            const ConfigRules& rules = {});

// The root's keys, then a table for each command that has keys to write, depth first in the
// order the commands were added; reads back into a tree declared the same way to the same
// values. A command named as an option of the command above it is left out, with a comment
// line, since its table and the option would be the same key.
std::string configText(const CommandTree& tree, ConfigValues which = ConfigValues::all,
                       const ConfigRules& rules = {});

}  // namespace quiz
