// Making a set's settings and the per-option ones, the version option, and the settings' part in
// a scan and in what the set tells about itself. A program that uses no setting links none of
// this: SettingsExtension's vtable lives here.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include <sys/ioctl.h>
#include <unistd.h>

#include "quiz/internal/messages.hpp"
#include "quiz/options.hpp"
#include "quiz/presentation/listing.hpp"
#include "quiz/quote.hpp"
#include "quiz/settings/settings_extension.hpp"

namespace quiz {
namespace {

using internal::OptionExtras;
using internal::OptionRecord;

// A name for the environment, or a prefix of one: holding neither "=" nor a NUL byte.
void checkVariableName(std::string_view what, std::string_view name) {
  if (name.find('=') != std::string_view::npos)
    internal::refuseAsProgramFault(what, name, "contains \"=\", which ends a variable's name");
  if (name.find('\0') != std::string_view::npos)
    internal::refuseAsProgramFault(what, name,
                                   "contains a NUL byte, which no variable's name can hold");
}

// The width of the terminal that `sink` writes to; 0 when it writes to none.
std::size_t terminalWidth(const TextSink& sink) {
  const auto* fdSink = dynamic_cast<const FdSink*>(&sink);
  if (fdSink == nullptr || isatty(fdSink->fd()) == 0)
    return 0;
  winsize size{};
  if (ioctl(fdSink->fd(), TIOCGWINSZ, &size) != 0)
    return 0;
  return size.ws_col;
}

// An option that asks for something instead of setting a value; set() refuses it. The version
// option stands alone, and any value given to it is ignored; the completion option takes one of
// the shells' names; a program's own request stands alone and refuses a value.
class RequestRecord final : public OptionRecord {
 public:
  RequestRecord(const internal::OptionTexts& copiedTexts, ScanOutcome::Kind asked,
                std::string_view refusal, std::span<const std::string> words)
      : OptionRecord(copiedTexts, true, traitsFor(asked, words)), refusal_(refusal), words_(words) {
    kindWord = words.empty() ? "bool" : "bash|zsh|fish";
    request = asked;
  }
  std::string_view assign(std::string_view) override { return refusal_; }
  std::string valueText() const override { return words_.empty() ? "false" : ""; }
  std::span<const std::string> words() const override { return words_; }

 private:
  static const internal::KindTraits& traitsFor(ScanOutcome::Kind asked,
                                               std::span<const std::string> words) {
    if (!words.empty())
      return kTakesWord;
    return asked == ScanOutcome::Kind::requested ? kOwnRequest : kAlone;
  }

  static constexpr internal::KindTraits kAlone{"true", false, ValueMessage::boolean, false,
                                               nullptr};
  // Its stand-alone text is told from a value given to it by where it lies (ownRequest).
  static constexpr internal::KindTraits kOwnRequest{"true", false, ValueMessage::general, false,
                                                    nullptr};
  static constexpr internal::KindTraits kTakesWord{std::nullopt, false, ValueMessage::general,
                                                   false, nullptr};
  std::string_view refusal_;
  std::span<const std::string> words_;
};

// The error for a value a request option does not take, naming the option as `subject` does
// ("option --completion"), or as the single-dash style does when it is empty.
ScanOutcome refusedRequestValue(const OptionRecord& option, std::string_view value,
                                std::string_view subject, std::string_view reason) {
  std::string message = internal::refusedValueOpening(option.traits->badValueMessage, value);
  if (subject.empty())
    message.append("flag ").append(internal::shownName("-", option.texts.name));
  else
    message.append(subject);
  message.append(": ").append(reason);
  return internal::errorOutcome(std::move(message));
}

// The shells a completion script can be written for.
std::span<const std::string> shellNames() {
  static const std::string kShells[] = {"bash", "zsh", "fish"};
  return kShells;
}

}  // namespace

namespace internal {

SetExtension::~SetExtension() = default;

SettingsExtension::~SettingsExtension() {
  for (OptionRecord* positional = firstPositional_; positional != nullptr;) {
    OptionRecord* next = positional->next;
    positional->~OptionRecord();
    positional = next;
  }
}

void SettingsExtension::startScan(ArgList args) {
  // The last scan's list stays as it is while this scan may be reading it.
  collected_.swap(collectedBefore_);
  collected_.clear();
  pendingRequest_ = nullptr;
  files_.startScan(args);
  if (settings_.style == Style::gnu) {
    const EnvironmentLookup lookup =
        settings_.environment != nullptr
            ? settings_.environment
            : [](const char* name) -> const char* { return std::getenv(name); };
    posixlyCorrect_ = lookup("POSIXLY_CORRECT") != nullptr;
  }
}

// In the GNU style they may unless the program or the environment says otherwise.
bool SettingsExtension::optionsAmongPositionals() const {
  if (settings_.optionsAmongPositionals)
    return true;
  return settings_.style == Style::gnu && !settings_.optionsEndAtFirstPositional &&
         !posixlyCorrect_;
}

PositionalStep SettingsExtension::atPositional(ArgList args, std::size_t at) {
  const char* const argument = args[at];
  if (settings_.optionFiles && argument[0] == '@' && argument[1] != '\0') {
    OptionFileReader::Expanded expanded = files_.expand(args, at);
    if (!expanded.error.empty())
      return {.kind = PositionalStep::Kind::failed,
              .arguments = {},
              .failure = errorOutcome(std::move(expanded.error))};
    return {.kind = PositionalStep::Kind::replaced, .arguments = expanded.arguments, .failure = {}};
  }
  if (!optionsAmongPositionals())
    return {};
  collected_.push_back(argument);
  return {.kind = PositionalStep::Kind::collected, .arguments = {}, .failure = {}};
}

ScanOutcome SettingsExtension::placeError(ScanOutcome error, const char* argument) const {
  return placed(std::move(error), argument);
}

ScanOutcome SettingsExtension::placed(ScanOutcome outcome, const char* argument) const {
  if (!files_.empty())
    outcome.message.insert(0, files_.placeOf(argument));
  return outcome;
}

void SettingsExtension::describe(const OptionRecord& option, OptionInfo& info) const {
  if (const OptionExtras* extras = option.extras) {
    for (const OptionExtras::Alias* alias = extras->firstAlias; alias != nullptr;
         alias = alias->next)
      info.aliases.push_back(alias->name);
    info.placeholder = extras->placeholder;
    info.group = extras->group;
    info.required = extras->required;
  }
  info.environmentVariable = variableOf(option);
}

std::size_t listingWidth(const Settings& settings, const TextSink& sink) {
  switch (settings.wrap) {
    case Wrap::none:
      return 0;
    case Wrap::atWidth:
      return settings.width;
    case Wrap::atTerminalWidth:
      return terminalWidth(sink);
  }
  return 0;
}

std::size_t SettingsExtension::wrapWidth(const TextSink& sink) const {
  return listingWidth(settings_, sink);
}

void SettingsExtension::writeListing(const OptionSet& set, RecordChain options, TextSink& sink,
                                     std::string_view programName) const {
  std::vector<OptionInfo> infos;  // in declaration order
  for (const OptionRecord* option : options)
    infos.push_back(*set.lookup(option->texts.name));
  const std::vector<PositionalInfo> declared = positionals();
  const std::vector<std::string_view> helpNames = set.helpNames();
  const ListingSource source{.settings = settings_,
                             .positionals = declared,
                             .options = infos,
                             .width = wrapWidth(sink),
                             .helpNames = helpNames};
  writeListingOf(source, sink, programName);
}

ScanOutcome SettingsExtension::requested(const OptionRecord& option, std::string_view value,
                                         std::string_view subject) {
  if (option.request == ScanOutcome::Kind::requested)
    return ownRequest(option, value, subject);
  const std::span<const std::string> words = option.words();
  if (words.empty())
    return {option.request, {}};
  if (std::find(words.begin(), words.end(), value) != words.end())
    return {option.request, std::string(value)};
  std::string reason = "must be one of ";
  for (std::size_t i = 0; i < words.size(); ++i)
    reason.append(i == 0 ? "" : ", ").append(words[i]);
  return refusedRequestValue(option, value, subject, reason);
}

// The scan reads on and ends with the first such request met (finishScan). The value is the
// option's stand-alone text unless the user gave one, which lies elsewhere.
ScanOutcome SettingsExtension::ownRequest(const OptionRecord& option, std::string_view value,
                                          std::string_view subject) {
  if (value.data() != option.traits->valueWhenAlone->data())
    return refusedRequestValue(option, value, subject, "it takes no value");
  if (pendingRequest_ == nullptr)
    pendingRequest_ = &option;
  return {};
}

// A program may make a version request of its own; a set without a version line answers it with
// nothing. A completion script the writer cannot write is an error.
int SettingsExtension::answerRequest(const OptionSet& set, const ScanOutcome& request,
                                     TextSink& help, TextSink& errors,
                                     std::string_view programName) const {
  if (request.kind == ScanOutcome::Kind::versionRequested) {
    if (!settings_.version.empty())
      help.write(std::string(settings_.version) + '\n');
    return 0;
  }
  if (settings_.completion != nullptr) {
    if (std::optional<std::string> failure =
            settings_.completion(help, set, request.message, programName)) {
      errors.write(*failure + '\n');
      return 2;
    }
  }
  return 0;
}

// The message line, which in the GNU style begins with the program's name as its tools' do; then
// with short errors "Run '<program> -h' for usage.", naming the first name that still asks for
// help (in the GNU style "--help" when it can), and nothing when the program gave both names to
// options; else the listing.
void SettingsExtension::reportError(const OptionSet& set, std::string_view message,
                                    TextSink& errors, std::string_view programName) const {
  const bool gnu = settings_.style == Style::gnu;
  std::string line;
  if (gnu)
    line.append(programName).append(": ");
  line.append(message) += '\n';
  errors.write(line);
  if (!settings_.shortErrors) {
    set.writeListing(errors, programName);
    return;
  }
  const std::vector<std::string_view> helpNames = set.helpNames();
  if (helpNames.empty())
    return;
  const std::string_view helpName = gnu ? helpNames.back() : helpNames.front();
  line = "Run '";
  line.append(programName).append(gnu && helpName.size() > 1 ? " --" : " -");
  line.append(helpName).append("' for usage.\n");
  errors.write(line);
}

}  // namespace internal

OptionSet::OptionSet(const Settings& settings, std::span<std::byte> memory) : arena_(memory) {
  if (settings == Settings{})
    return;  // a set made with the defaults is a set made without settings
  checkVariableName("environment prefix", settings.environmentPrefix);
  Settings kept = settings;
  kept.description = copyText(settings.description);
  kept.synopsis = copyText(settings.synopsis);
  kept.environmentPrefix = copyText(settings.environmentPrefix);
  kept.version = copyText(settings.version);
  kept.versionOption = copyText(settings.versionOption);
  internal::SettingsExtension& extension = ensureSettings();
  extension.keep(kept);
  if (!kept.environmentPrefix.empty())
    extension.noteEnvironment();
  kept.completionOption = copyText(settings.completionOption);
  if (!kept.version.empty())
    addRequest(kept.versionOption, Usage("print the version and exit"),
               ScanOutcome::Kind::versionRequested,
               "the version is asked for by the command line only", {});
  if (kept.completion != nullptr)
    addRequest(kept.completionOption, Usage("write the shell's completion script and exit"),
               ScanOutcome::Kind::completionRequested,
               "a completion script is asked for by the command line only", shellNames());
}

internal::SettingsExtension& OptionSet::ensureSettings() {
  if (extension_ == nullptr) {
    void* memory =
        arena_.allocate(sizeof(internal::SettingsExtension), alignof(internal::SettingsExtension));
    extension_ = ::new (memory) internal::SettingsExtension();
  }
  // Only this unit makes an extension, and only of this type.
  return static_cast<internal::SettingsExtension&>(*extension_);
}

OptionExtras& OptionSet::ensureExtras(OptionRecord& option) {
  ensureSettings();
  if (option.extras == nullptr) {
    void* memory = arena_.allocate(sizeof(OptionExtras), alignof(OptionExtras));
    option.extras = ::new (memory) OptionExtras{};
  }
  return *option.extras;
}

std::string_view OptionSet::copyText(std::string_view text) {
  if (text.empty())
    return {};
  auto* copy = static_cast<char*>(arena_.allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

void OptionSet::declareRequest(std::string_view name, Usage usage) {
  // The extension answers the request and keeps it while the scan reads on.
  ensureSettings();
  addRequest(name, usage, ScanOutcome::Kind::requested,
             "a request is made on the command line only", {});
}

void OptionSet::addRequest(std::string_view name, Usage usage, ScanOutcome::Kind request,
                           std::string_view refusal, std::span<const std::string> words) {
  const FreeSlot slot = freeSlotFor(name);
  internal::OptionTexts texts{name, usage.text, words.empty() ? "false" : ""};
  void* memory = placeRecord(texts, sizeof(RequestRecord), alignof(RequestRecord));
  enter(::new (memory) RequestRecord(texts, request, refusal, words), slot);
}

OptionRecord& OptionSet::declared(std::string_view name) {
  OptionRecord* option = find(name);
  if (option == nullptr)
    internal::refuseAsProgramFault("option", name, "is not declared");
  return *option;
}

void OptionSet::addAlias(std::string_view name, std::string_view alias) {
  addAliasTo(declared(name), alias);
}

void OptionSet::setPlaceholder(std::string_view name, std::string_view placeholder) {
  setPlaceholderOf(declared(name), placeholder);
}

void OptionSet::setGroup(std::string_view name, std::string_view group) {
  setGroupOf(declared(name), group);
}

void OptionSet::require(std::string_view name) {
  requireOption(declared(name));
}

void OptionSet::setEnvironmentVariable(std::string_view name, std::string_view variable) {
  setEnvironmentVariableOf(declared(name), variable);
}

void OptionSet::addAliasTo(OptionRecord& option, std::string_view alias) {
  const FreeSlot slot = freeSlotFor(alias);
  OptionExtras& extras = ensureExtras(option);
  auto* entry = ::new (arena_.allocate(sizeof(OptionExtras::Alias), alignof(OptionExtras::Alias)))
      OptionExtras::Alias{copyText(alias), nullptr};
  (extras.lastAlias != nullptr ? extras.lastAlias->next : extras.firstAlias) = entry;
  extras.lastAlias = entry;
  enterName(slot, entry->name, &option);
}

void OptionSet::setPlaceholderOf(OptionRecord& option, std::string_view placeholder) {
  ensureExtras(option).placeholder = copyText(placeholder);
}

void OptionSet::setGroupOf(OptionRecord& option, std::string_view group) {
  ensureExtras(option).group = copyText(group);
}

void OptionSet::requireOption(OptionRecord& option) {
  ensureExtras(option).required = true;
  ensureSettings().noteRequired();
}

void OptionSet::setEnvironmentVariableOf(OptionRecord& option, std::string_view variable) {
  checkVariableName("environment variable", variable);
  OptionExtras& extras = ensureExtras(option);
  internal::SettingsExtension& extension = ensureSettings();
  extension.releaseVariable(option);
  extras.environmentVariable = copyText(variable);
  extras.noEnvironment = variable.empty();
  extension.claimVariable(option);
  if (!variable.empty())
    extension.noteEnvironment();
}

void OptionSet::enterPositional(OptionRecord& positional, Presence presence, bool variadic) {
  OptionExtras& extras = ensureExtras(positional);
  extras.required = presence == Presence::required;
  extras.variadic = variadic;
  ensureSettings().enterPositional(positional);
}

}  // namespace quiz
