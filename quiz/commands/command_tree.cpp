// A tree of commands: making it, the settings a command inherits, the global options it takes
// from above, and the scan from the root's set down to the command the arguments name.
#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "quiz/commands.hpp"
#include "quiz/internal/forwarded_option.hpp"
#include "quiz/internal/messages.hpp"
#include "quiz/internal/option_record.hpp"
#include "quiz/internal/rules.hpp"
#include "quiz/internal/suggest.hpp"
#include "quiz/quote.hpp"

namespace quiz {
namespace internal {

// A command's record of an option of the command above it: the same names, texts and kind, with
// the value read into the parent's record, which it marks as the arguments'.
class ForwardedRecord final : public OptionRecord {
 public:
  ForwardedRecord(const OptionTexts& copiedTexts, OptionRecord& target)
      : OptionRecord(copiedTexts, target.defaultIsZero, *target.traits), target_(target) {
    kindWord = target.kindWord;
  }
  std::string_view assign(std::string_view text) override {
    const std::string_view failure = target_.assign(text);
    if (failure.empty())
      target_.source = ValueSource::arguments;
    return failure;
  }
  std::string valueText() const override { return target_.valueText(); }
  std::span<const std::string> words() const override { return target_.words(); }

 private:
  OptionRecord& target_;
};

// Enters records in a command's set through the set's own declaring steps.
class CommandForwarding {
 public:
  // Gives `command` a record of each option of `parent` whose name it does not have, with the
  // option's aliases, placeholder and no variable of its own; listed as a global option.
  static void forward(OptionSet& parent, OptionSet& command) {
    for (OptionRecord* option = parent.first_; option != nullptr; option = option->next) {
      // A request belongs to the set that declared it, and so does an option the command shadows.
      if (option->request != ScanOutcome::Kind::completed ||
          command.find(option->texts.name) != nullptr)
        continue;
      const OptionInfo info = parent.info(*option);
      const OptionSet::FreeSlot slot = command.freeSlotFor(info.name);
      OptionTexts texts{info.name, info.usage, info.defaultText};
      void* memory = command.placeRecord(texts, sizeof(ForwardedRecord), alignof(ForwardedRecord));
      command.enter(::new (memory) ForwardedRecord(texts, *option), slot);
      for (const std::string_view alias : info.aliases)
        if (command.find(alias) == nullptr)
          command.addAlias(info.name, alias);
      if (!info.placeholder.empty())
        command.setPlaceholder(info.name, info.placeholder);
      command.setGroup(info.name, "Global options");
      command.setEnvironmentVariable(info.name, "");
    }
  }
};

bool isForwardedOption(const OptionRecord& option) {
  return dynamic_cast<const ForwardedRecord*>(&option) != nullptr;
}

}  // namespace internal

namespace {

using internal::errorOutcome;

// Whether `name` may name a command: something a user can type as one argument that no set
// takes for an option or an option file, and that can extend an environment prefix.
bool isCommandName(std::string_view name) {
  if (name.empty() || name[0] == '-' || name[0] == '@')
    return false;
  return std::none_of(name.begin(), name.end(), [](char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return code <= ' ' || code == 0x7f || byte == '=';
  });
}

void checkCommandName(const Command& parent, std::string_view name) {
  if (!isCommandName(name))
    internal::refuseAsProgramFault("command", name,
                                   "cannot be typed as a command: it is empty, begins with \"-\" "
                                   "or \"@\", or holds a space, \"=\", a control byte or NUL");
  if (parent.findCommand(name) != nullptr)
    internal::refuseAsProgramFault("command", name, "is declared twice");
}

// A set whose first positional argument names a command ends its options there.
Settings asParent(Settings settings) {
  settings.optionsAmongPositionals = false;
  if (settings.style == Style::gnu)
    settings.optionsEndAtFirstPositional = true;
  if (settings.synopsis.empty())
    settings.synopsis = "[options] COMMAND [ARGUMENTS...]";
  return settings;
}

// "KV_" and "put" give "KV_PUT_", as a variable's name is derived from an option's.
std::string extendedPrefix(std::string_view prefix, std::string_view name) {
  if (prefix.empty())
    return {};
  return internal::derivedVariable(prefix, name) += '_';
}

// " (commands: get, list, put)": the commands below `command` by name, for a message.
std::string commandList(const Command& command, bool helpCommand) {
  std::string list = " (commands: ";
  const std::vector<Command*> below = command.commands();
  for (std::size_t at = 0; at < below.size(); ++at)
    list.append(at == 0 ? "" : ", ").append(below[at]->name());
  if (helpCommand && command.findCommand("help") == nullptr)
    list.append(below.empty() ? "" : ", ").append("help");
  return list += ')';
}

// Whether `arg` is "-h", "--help" or another spelling of a name that asks `set` for help.
bool asksForHelp(const OptionSet& set, std::string_view arg) {
  if (!arg.starts_with('-'))
    return false;
  arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
  const std::vector<std::string_view> names = set.helpNames();
  return std::find(names.begin(), names.end(), arg) != names.end();
}

// unknown command "lst"; did you mean list? (commands: get, list, put)
ScanOutcome unknownCommand(const Command& command, std::string_view typed, bool helpCommand) {
  std::vector<std::string_view> names;
  for (const Command* below : command.commands()) {
    names.push_back(below->name());
    for (const std::string_view alias : below->aliases())
      names.push_back(alias);
  }
  if (helpCommand)
    names.push_back("help");
  std::string message = "unknown command ";
  appendQuoted(message, typed);
  const std::vector<std::string_view> nearest = internal::nearestNames(typed, names);
  if (!nearest.empty()) {
    message.append("; did you mean ");
    for (std::size_t at = 0; at < nearest.size(); ++at)
      message.append(at == 0 ? "" : at + 1 == nearest.size() ? " or " : ", ").append(nearest[at]);
    message += '?';
  }
  return errorOutcome(message.append(commandList(command, helpCommand)));
}

// The tree's script answers the root's completion option (CommandTree::report); the root's set
// only declares it.
std::optional<std::string> answeredByTheTree(TextSink&, const OptionSet&, std::string_view,
                                             std::string_view) {
  return std::nullopt;
}

Settings withTreeCompletion(Settings settings, const CommandSettings& commandSettings) {
  if (commandSettings.completion != nullptr)
    settings.completion = &answeredByTheTree;
  return settings;
}

}  // namespace

Command::Command(Command* parent, std::string_view name, std::string_view summary,
                 const Settings& settings, const CommandSettings& tree)
    : parent_(parent), tree_(&tree), name_(name), summary_(summary), options_(settings) {
  // The texts `settings` views may be gone once the command is made; the set keeps copies.
  given_ = options_.settings();
}

Command::~Command() = default;

Command& Command::addCommand(std::string_view name, std::string_view summary) {
  // Made a parent first: that makes its set again, and what it hands down views the new one.
  if (!isParent_)
    becomeParent();
  Settings settings = given_;
  settings.description = summary;
  settings.synopsis = {};
  settings.version = {};
  settings.completion = nullptr;
  const std::string prefix = extendedPrefix(given_.environmentPrefix, name);
  settings.environmentPrefix = prefix;
  return addCommand(name, summary, settings);
}

Command& Command::addCommand(std::string_view name, std::string_view summary,
                             const Settings& settings) {
  checkCommandName(*this, name);
  if (!isParent_)
    becomeParent();
  commands_.push_back(std::unique_ptr<Command>(new Command(this, name, summary, settings, *tree_)));
  return *commands_.back();
}

// The set is made again with settings that end its options at the first positional argument,
// which is possible only while it holds no more than what its settings declared.
void Command::becomeParent() {
  std::size_t declared = 0;
  options_.visit([&](const OptionInfo&) { ++declared; });
  const std::size_t fromSettings =
      (given_.version.empty() ? 0 : 1) + (given_.completion == nullptr ? 0 : 1);
  if (declared != fromSettings || !options_.positionals().empty())
    internal::refuseAsProgramFault("command", path(),
                                   "has options already; add its first command before them");
  OptionSet remade(asParent(given_));
  options_ = std::move(remade);
  keepHandedDown(options_.settings());
  isParent_ = true;
}

// What a parent hands down is what it was given, less what makes it a parent.
void Command::keepHandedDown(const Settings& made) {
  const Settings given = given_;
  given_ = made;
  given_.optionsAmongPositionals = given.optionsAmongPositionals;
  given_.optionsEndAtFirstPositional = given.optionsEndAtFirstPositional;
}

void Command::addAlias(std::string_view alias) {
  if (parent_ == nullptr)
    internal::refuseAsProgramFault("command", alias, "cannot be an alias of the tree's root");
  checkCommandName(*parent_, alias);
  aliases_.emplace_back(alias);
}

void Command::setGroup(std::string_view group) {
  group_ = group;
}

std::vector<std::string_view> Command::aliases() const {
  return {aliases_.begin(), aliases_.end()};
}

std::string Command::path() const {
  if (parent_ == nullptr)
    return name_;
  return parent_->path().append(" ").append(name_);
}

std::vector<Command*> Command::commands() const {
  std::vector<Command*> below;
  for (const std::unique_ptr<Command>& command : commands_)
    below.push_back(command.get());
  return below;
}

Command* Command::findCommand(std::string_view name) const {
  for (const std::unique_ptr<Command>& command : commands_) {
    if (command->name_ == name || std::find(command->aliases_.begin(), command->aliases_.end(),
                                            name) != command->aliases_.end())
      return command.get();
  }
  return nullptr;
}

CommandTree::CommandTree(std::string_view programName, const Settings& settings,
                         const CommandSettings& commandSettings)
    : settings_(commandSettings),
      root_(new Command(nullptr, programName, {}, withTreeCompletion(settings, commandSettings),
                        settings_)) {
  root_->becomeParent();
}

Command* CommandTree::find(std::span<const std::string_view> path) const {
  Command* command = root_.get();
  for (const std::string_view name : path) {
    command = command->findCommand(name);
    if (command == nullptr)
      return nullptr;
  }
  return command;
}

// Top down, so that a command forwards its parent's forwarded options too.
void CommandTree::addGlobalOptions() const {
  if (!settings_.globalOptions || globalsAdded_)
    return;
  globalsAdded_ = true;
  std::vector<Command*> pending{root_.get()};
  while (!pending.empty()) {
    Command* command = pending.back();
    pending.pop_back();
    for (Command* below : command->commands()) {
      internal::CommandForwarding::forward(command->options_, below->options_);
      pending.push_back(below);
    }
  }
}

CommandOutcome CommandTree::scan(ArgList args) {
  addGlobalOptions();
  CommandOutcome result{.outcome = {}, .path = {}, .command = root_.get()};
  for (;;) {
    Command& command = *result.command;
    result.outcome = command.options_.scan(args);
    if (!result.outcome.completed() || command.commands_.empty())
      return result;
    const ArgList rest = command.options_.tail();
    const bool helpCommand = settings_.helpCommand && command.findCommand("help") == nullptr;
    if (rest.empty()) {
      if (command.commandRequired_)
        result.outcome = errorOutcome("missing command" + commandList(command, helpCommand));
      return result;
    }
    const std::string_view typed = rest[0];
    if (helpCommand && typed == "help") {
      // The help of the command the names after "help" lead to; a help option among them asks
      // for the same.
      for (const std::string_view name : rest.subspan(1)) {
        if (asksForHelp(result.command->options_, name))
          break;
        Command* below = result.command->findCommand(name);
        if (below == nullptr) {
          result.outcome = unknownCommand(*result.command, name, settings_.helpCommand);
          return result;
        }
        result.path.push_back(below->name_);
        result.command = below;
      }
      result.outcome = {ScanOutcome::Kind::helpRequested, {}};
      return result;
    }
    Command* below = command.findCommand(typed);
    if (below == nullptr) {
      result.outcome = unknownCommand(command, typed, helpCommand);
      return result;
    }
    result.path.push_back(below->name_);
    result.command = below;
    args = rest.subspan(1);
  }
}

int CommandTree::run(ArgList args, TextSink& errors, TextSink& help) {
  const CommandOutcome outcome = scan(args);
  if (!outcome.completed())
    return report(outcome, errors, help);
  const CommandHandler& handler = outcome.command->handler_;
  return handler ? handler(outcome) : 0;
}

}  // namespace quiz
