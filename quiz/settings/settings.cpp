// The settings of an option set: making them, the per-option ones, declared positionals, the
// version option, and what they add to a scan. A program that uses no setting links none of
// this.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "quiz/internal/settings_state.hpp"
#include "quiz/options.hpp"
#include "quiz/quote.hpp"

namespace quiz {
namespace {

ScanOutcome errorOutcome(std::string message) {
  return {ScanOutcome::Kind::error, std::move(message)};
}

// "<what> "<name>" <why>", the form of every refusal here.
[[noreturn]] void refuse(std::string_view what, std::string_view name, std::string_view why) {
  std::string message(what);
  message += ' ';
  appendQuoted(message, name);
  message.append(" ").append(why);
  detail::refuseAsProgramFault(message);
}

// `place` is where the argument came from ("file:line: "), or empty.
ScanOutcome badPositional(std::string_view place, ValueMessage wording, std::string_view value,
                          std::string_view name, std::string_view reason) {
  std::string message(place);
  message.append(detail::refusedValueOpening(wording, value));
  message.append("argument ").append(name).append(": ").append(reason);
  return errorOutcome(std::move(message));
}

// A name for the environment, or a prefix of one: holding neither "=" nor a NUL byte.
void checkVariableName(std::string_view what, std::string_view name) {
  if (name.find('=') != std::string_view::npos)
    refuse(what, name, "contains \"=\", which ends a variable's name");
  if (name.find('\0') != std::string_view::npos)
    refuse(what, name, "contains a NUL byte, which no variable's name can hold");
}

// The version option's kind: a stand-alone option whose every value asks for the version. The
// refusal it gives reaches stoppedAt in a scan, which makes it the version request; set() gives
// it as the error.
struct VersionKind {
  using Value = bool;
  static constexpr std::string_view name = "bool";
  static constexpr std::optional<std::string_view> valueWhenAlone = "true";
  static constexpr bool quotesDefault = false;
  static constexpr ValueMessage badValueMessage = ValueMessage::boolean;
  static constexpr std::string_view kOnlyArguments =
      "the version is asked for by the command line only";

  bool* requested;

  Parsed<bool> parse(std::string_view) const { return Parsed<bool>::failed(kOnlyArguments); }
  std::string_view assign(bool&, std::string_view, Occurrence) const {
    *requested = true;
    return kOnlyArguments;
  }
  std::string_view format(bool value) const { return value ? "true" : "false"; }
  bool isZero(bool value) const { return !value; }
};

}  // namespace

ScanOutcome OptionSet::SettingsState::placed(ScanOutcome outcome, const char* argument) const {
  if (!files.empty())
    outcome.message.insert(0, files.placeOf(argument));
  return outcome;
}

OptionSet::OptionSet(const Settings& settings, std::span<std::byte> memory) : arena_(memory) {
  if (settings == Settings{})
    return;  // a set made with the defaults is a set made without settings
  checkVariableName("environment prefix", settings.environmentPrefix);
  SettingsState& state = settingsState();
  Settings& kept = state.settings;
  kept = settings;
  kept.description = copyText(settings.description);
  kept.synopsis = copyText(settings.synopsis);
  kept.environmentPrefix = copyText(settings.environmentPrefix);
  kept.version = copyText(settings.version);
  kept.versionOption = copyText(settings.versionOption);
  state.anyEnvironment = !kept.environmentPrefix.empty();
  if (!kept.version.empty()) {
    declare(kept.versionOption, false, Usage("print the version and exit"),
            VersionKind{&state.versionRequested});
    state.versionOption = find(kept.versionOption);
  }
}

OptionSet::SettingsState& OptionSet::settingsState() {
  if (settings_ == nullptr) {
    void* memory = arena_.allocate(sizeof(SettingsState), alignof(SettingsState));
    const auto startScan = [](SettingsState& state, ArgList args) {
      // The last scan's list stays as it is while this scan may be reading it.
      state.collected.swap(state.collectedBefore);
      state.collected.clear();
      state.files.startScan(args);
      state.versionRequested = false;
    };
    const auto destroy = [](SettingsState& state) { state.~SettingsState(); };
    const auto writeVersion = [](const OptionSet& options, TextSink& sink, std::string_view) {
      sink.write(std::string(options.settings().version) + '\n');
    };
    settings_ = ::new (memory) SettingsState{.startScan = startScan,
                                             .destroy = destroy,
                                             .finishScan = &finishScanWithSettings,
                                             .writeListing = &writeListingWithSettings,
                                             .writeAfterError = &writeAfterErrorWithSettings,
                                             .writeVersion = writeVersion,
                                             .atPositional = &atPositionalWithSettings,
                                             .stoppedAt = &stoppedAtWithSettings,
                                             .describe = &describeWithSettings};
  }
  return *settings_;
}

OptionSet::PositionalStep OptionSet::atPositionalWithSettings(SettingsState& state, ArgList args,
                                                              std::size_t at) {
  const char* const argument = args[at];
  if (state.settings.optionFiles && argument[0] == '@' && argument[1] != '\0') {
    detail::OptionFileReader::Expanded expanded = state.files.expand(args, at);
    if (!expanded.error.empty()) {
      state.failure = errorOutcome(std::move(expanded.error));
      return PositionalStep::failed;
    }
    state.arguments = expanded.arguments;
    return PositionalStep::replaced;
  }
  if (!state.settings.optionsAmongPositionals)
    return PositionalStep::endsOptions;
  state.collected.push_back(argument);
  return PositionalStep::collected;
}

ScanOutcome OptionSet::stoppedAtWithSettings(SettingsState& state, ScanOutcome outcome,
                                             const char* argument) {
  if (state.versionRequested)
    return {ScanOutcome::Kind::versionRequested, {}};
  return state.placed(std::move(outcome), argument);
}

void OptionSet::describeWithSettings(const OptionSet& options, const Option& option,
                                     OptionInfo& info) {
  if (const OptionExtras* extras = option.extras) {
    for (const OptionExtras::Alias* alias = extras->firstAlias; alias != nullptr;
         alias = alias->next)
      info.aliases.push_back(alias->name);
    info.placeholder = extras->placeholder;
    info.group = extras->group;
    info.required = extras->required;
  }
  info.environmentVariable = variableOf(options, option);
}

std::string_view OptionSet::copyText(std::string_view text) {
  if (text.empty())
    return {};
  auto* copy = static_cast<char*>(arena_.allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

OptionSet::Option& OptionSet::declared(std::string_view name) {
  Option* option = find(name);
  if (option == nullptr)
    refuse("option", name, "is not declared");
  return *option;
}

OptionSet::OptionExtras& OptionSet::extrasOf(Option& option) {
  settingsState();
  if (option.extras == nullptr) {
    void* memory = arena_.allocate(sizeof(OptionExtras), alignof(OptionExtras));
    option.extras = ::new (memory) OptionExtras{};
  }
  return *option.extras;
}

void OptionSet::addAlias(std::string_view name, std::string_view alias) {
  Option& option = declared(name);
  const FreeSlot slot = freeSlotFor(alias);
  OptionExtras& extras = extrasOf(option);
  auto* entry = ::new (arena_.allocate(sizeof(OptionExtras::Alias), alignof(OptionExtras::Alias)))
      OptionExtras::Alias{copyText(alias), nullptr};
  (extras.lastAlias != nullptr ? extras.lastAlias->next : extras.firstAlias) = entry;
  extras.lastAlias = entry;
  enterName(slot, entry->name, &option);
}

void OptionSet::setPlaceholder(std::string_view name, std::string_view placeholder) {
  Option& option = declared(name);
  extrasOf(option).placeholder = copyText(placeholder);
}

void OptionSet::setGroup(std::string_view name, std::string_view group) {
  Option& option = declared(name);
  extrasOf(option).group = copyText(group);
}

void OptionSet::require(std::string_view name) {
  extrasOf(declared(name)).required = true;
  settings_->anyRequired = true;
}

void OptionSet::setEnvironmentVariable(std::string_view name, std::string_view variable) {
  Option& option = declared(name);
  checkVariableName("environment variable", variable);
  OptionExtras& extras = extrasOf(option);
  extras.environmentVariable = copyText(variable);
  extras.noEnvironment = variable.empty();
  settings_->anyEnvironment = settings_->anyEnvironment || !variable.empty();
}

void OptionSet::enterPositional(Option* positional, bool required, bool variadic) {
  SettingsState& state = settingsState();
  const std::string_view name = positional->texts.name;
  if (name.empty())
    detail::refuseAsProgramFault("a positional argument needs a name");
  for (const Option* before = state.firstPositional; before != nullptr; before = before->next) {
    if (before->texts.name == name)
      refuse("positional argument", name, "is declared twice");
    if (before->extras->variadic)
      refuse("positional argument", name, "follows the variadic one");
    if (required && !before->extras->required)
      refuse("required positional argument", name, "follows an optional one");
  }
  OptionExtras& extras = extrasOf(*positional);
  extras.required = required;
  extras.variadic = variadic;
  (state.lastPositional != nullptr ? state.lastPositional->next : state.firstPositional) =
      positional;
  state.lastPositional = positional;
}

std::vector<PositionalInfo> OptionSet::positionals() const {
  std::vector<PositionalInfo> infos;
  if (settings_ == nullptr)
    return infos;
  for (const Option* positional = settings_->firstPositional; positional != nullptr;
       positional = positional->next) {
    infos.push_back({.name = positional->texts.name,
                     .kind = positional->kindWord,
                     .usage = positional->texts.usage,
                     .required = positional->extras->required,
                     .variadic = positional->extras->variadic,
                     .wasSet = positional->source != ValueSource::defaultValue});
  }
  return infos;
}

// With short errors, "Run '<program> -h' for usage.", naming whichever of -h and -help still
// asks for help, and nothing when the program declared both; else the listing.
void OptionSet::writeAfterErrorWithSettings(const OptionSet& options, TextSink& sink,
                                            std::string_view programName) {
  if (!options.settings().shortErrors) {
    options.writeUsage(sink, programName);
    return;
  }
  const std::string_view helpName = options.find("h") == nullptr      ? "-h"
                                    : options.find("help") == nullptr ? "-help"
                                                                      : "";
  if (helpName.empty())
    return;
  std::string line = "Run '";
  line.append(programName).append(" ").append(helpName).append("' for usage.\n");
  sink.write(line);
}

ScanOutcome OptionSet::finishScanWithSettings(OptionSet& options, ArgList rest) {
  SettingsState& state = *options.settings_;
  // Options among positionals: those met before the end of the options come first. The list is
  // the set's own even when nothing came before: `rest` may lie in the last scan's list, which
  // the next scan reuses.
  ArgList positionals = rest;
  if (state.settings.optionsAmongPositionals) {
    state.collected.insert(state.collected.end(), rest.begin(), rest.end());
    positionals = state.collected;
  }
  options.tail_ = positionals;

  if (state.firstPositional != nullptr) {
    std::size_t next = 0;
    bool variadicSeen = false;
    for (Option* positional = state.firstPositional; positional != nullptr;
         positional = positional->next) {
      const OptionExtras& extras = *positional->extras;
      const std::size_t first = next;
      const std::size_t end = extras.variadic ? positionals.size() : next + 1;
      for (; next < end && next < positionals.size(); ++next) {
        const std::string_view text = positionals[next];
        if (const std::string_view failure = positional->assign(text); !failure.empty())
          return badPositional(state.files.placeOf(positionals[next]),
                               positional->traits->badValueMessage, text, positional->texts.name,
                               failure);
        positional->source = ValueSource::arguments;
      }
      if (extras.required && next == first)
        return errorOutcome("missing argument: " + std::string(positional->texts.name));
      if (extras.variadic) {
        options.tail_ = positionals.subspan(first);
        variadicSeen = true;
      }
    }
    if (!variadicSeen) {
      if (next < positionals.size())
        return state.placed(errorOutcome("unexpected argument " + quote(positionals[next])),
                            positionals[next]);
      options.tail_ = {};
    }
  }

  if (state.anyEnvironment) {
    if (ScanOutcome read = readEnvironment(options); !read.completed())
      return read;
  }
  if (state.anyRequired) {
    for (const Option* option = options.first_; option != nullptr; option = option->next) {
      if (option->extras != nullptr && option->extras->required &&
          option->source == ValueSource::defaultValue)
        return errorOutcome("flag required but not given: -" + std::string(option->texts.name));
    }
  }
  return {};
}

}  // namespace quiz
