// Tools of the shape `tool [global options] COMMAND [options] [arguments]`: a tree of commands,
// each with an option set of its own, scanned from the root down to the command the arguments
// name. A program that makes no tree links none of this.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/options.hpp"
#include "quiz/settings.hpp"

namespace quiz {

// What a tree does beyond scanning from command to command. Each is off by default.
class CommandTree;

struct CommandSettings {
  // A command also takes the options of the commands above it, after its own name (`tool build
  // -C dir` as well as `tool -C dir build`); its own option of the same name wins.
  bool globalOptions = false;
  // `tool help [COMMAND...]` shows that command's listing, as `tool COMMAND... --help` does,
  // wherever a command is due and no command is called "help".
  bool helpCommand = false;
  // Given, the root declares the completion option (Settings::completionOption) and answers it
  // with this writer's script for the whole tree: writeCommandCompletionFor in
  // quiz/commands/command_completion.hpp.
  std::optional<std::string> (*completion)(TextSink& sink, const CommandTree& tree,
                                           std::string_view shell) = nullptr;
};

class Command;
namespace internal {
class CommandCompletion;
}

// How a scan of a tree ended: the set's outcome, the commands taken (by their declared names,
// the root's excluded) and the command the scan ended in (the root when none was taken).
struct CommandOutcome {
  ScanOutcome outcome;
  std::vector<std::string_view> path;
  Command* command = nullptr;

  bool completed() const { return outcome.completed(); }
};

// What runs a command the arguments named: gives the exit status.
using CommandHandler = std::function<int(const CommandOutcome& outcome)>;

// One command: its option set, and the commands below it. Made by CommandTree or addCommand, and
// owned by the command above it; references to it stay valid as long as the tree.
class Command {
 public:
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  ~Command();

  // The command's options and declared positionals; a command with commands below it takes no
  // positionals of its own, since its first positional argument names the command.
  OptionSet& options() { return options_; }
  const OptionSet& options() const { return options_; }

  // Adds a command below this one, made with this one's settings less what is its own
  // (description, synopsis, version, completion), with `summary` as its description and the
  // environment prefix extended by its name ("KV_" gives "KV_PUT_"). A name that is empty,
  // begins with "-" or "@", holds a space, "=", a control byte or NUL, or is taken is a fault of
  // the program and aborts, as a bad option name does; so is adding the first command below one
  // whose options are already declared.
  Command& addCommand(std::string_view name, std::string_view summary);
  // The same, with settings of its own instead of inherited ones.
  Command& addCommand(std::string_view name, std::string_view summary, const Settings& settings);
  // A further name the command is called by; listed beside its name.
  void addAlias(std::string_view alias);
  // Lists the command under the heading `group` in its parent's listing.
  void setGroup(std::string_view group);
  // Whether a command below this one must be named (the default), or this one may run alone.
  void setCommandRequired(bool required) { commandRequired_ = required; }
  // Runs when a scan ends at this command (CommandTree::run).
  void setHandler(CommandHandler handler) { handler_ = std::move(handler); }

  std::string_view name() const { return name_; }
  std::string_view summary() const { return summary_; }
  std::vector<std::string_view> aliases() const;
  std::string_view group() const { return group_; }
  // The names from the root's down: "kv put".
  std::string path() const;
  Command* parent() const { return parent_; }
  // The commands directly below, in the order they were added.
  std::vector<Command*> commands() const;
  // The command directly below called `name` or aliased so, or null.
  Command* findCommand(std::string_view name) const;

  // The listing: the set's, then the commands below under "Commands:" and their groups'
  // headings, aligned and wrapped as option entries are.
  void writeListing(TextSink& sink) const;

 private:
  friend class CommandTree;
  Command(Command* parent, std::string_view name, std::string_view summary,
          const Settings& settings, const CommandSettings& tree);
  void becomeParent();
  void keepHandedDown(const Settings& made);

  Command* parent_;
  const CommandSettings* tree_;
  std::string name_;
  std::string summary_;
  std::string group_;
  std::vector<std::string> aliases_;
  // The settings the command hands down: those it was made with, its set's copies of the texts.
  Settings given_;
  OptionSet options_;
  std::vector<std::unique_ptr<Command>> commands_;
  bool isParent_ = false;  // its set ends its options at the first positional argument
  bool commandRequired_ = true;
  CommandHandler handler_;
};

// A tool's commands, from the root: the program itself, named `programName` in its listings and
// messages, with its set made with `settings`.
class CommandTree {
 public:
  explicit CommandTree(std::string_view programName, const Settings& settings = {},
                       const CommandSettings& commandSettings = {});
  CommandTree(const CommandTree&) = delete;
  CommandTree& operator=(const CommandTree&) = delete;

  Command& root() { return *root_; }
  const Command& root() const { return *root_; }

  // The command at `path` of names or aliases below the root, or null.
  Command* find(std::span<const std::string_view> path) const;

  // Scans `args` (the arguments after the program name) with the root's set, then, at each
  // command named by the first argument its parent's options left, with that command's set.
  // Ends with the first outcome that is not a completed scan, or completed at a command with
  // none below it (or whose command is optional and not given). An unknown or missing command
  // is an error outcome at the command it was due below.
  CommandOutcome scan(ArgList args);

  // Shows the user what the outcome calls for and gives the exit status, as reportScanStop does
  // for a set: a help request shows the listing of the command it was made at on `help`; an
  // error's line names the command path ("kv put: ...") and goes to `errors` with the command's
  // listing or, with Settings::shortErrors, how to get the tool's help.
  int report(const CommandOutcome& outcome, TextSink& errors, TextSink& help) const;

  // scan, then report a stop, or run the handler of the command the scan ended at (0 without
  // one).
  int run(ArgList args, TextSink& errors, TextSink& help);

 private:
  friend class internal::CommandCompletion;
  // Gives each command the options of those above it, once, when CommandSettings::globalOptions
  // asks for them.
  void addGlobalOptions() const;

  CommandSettings settings_;
  std::unique_ptr<Command> root_;
  mutable bool globalsAdded_ = false;
};

}  // namespace quiz
