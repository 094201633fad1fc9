#include "quiz/options.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <unistd.h>

#include "quiz/internal/settings_state.hpp"
#include "quiz/quote.hpp"

namespace quiz {
namespace {

ScanOutcome errorOutcome(std::string message) {
  return {ScanOutcome::Kind::error, std::move(message)};
}

ScanOutcome notDefined(std::string_view name) {
  return errorOutcome("flag provided but not defined: -" + std::string(name));
}

// The message for a value the option's kind could not read, in the kind's wording.
ScanOutcome badValue(ValueMessage wording, std::string_view value, std::string_view name,
                     std::string_view reason) {
  std::string message = detail::refusedValueOpening(wording, value);
  message.append(wording == ValueMessage::boolean ? "-" : "flag -");
  message.append(name).append(": ").append(reason);
  return errorOutcome(std::move(message));
}

// What can be wrong with a name an option is declared with.
enum class NameProblem { none, empty, leadingDash, equalsSign, nulByte, declaredTwice };

// The one spelling rule for names: what no argument could match, whatever else the set holds.
NameProblem spellingProblem(std::string_view name) {
  if (name.empty())
    return NameProblem::empty;
  if (name[0] == '-')
    return NameProblem::leadingDash;
  for (const char byte : name) {
    if (byte == '=')
      return NameProblem::equalsSign;
    if (byte == '\0')
      return NameProblem::nulByte;
  }
  return NameProblem::none;
}

std::string describe(std::string_view name, NameProblem problem) {
  if (problem == NameProblem::empty)
    return "an option needs a name";
  std::string message = "option ";
  appendQuoted(message, name);
  message += ' ';
  switch (problem) {
    case NameProblem::leadingDash:
      return message + "begins with \"-\"; declare the name without dashes";
    case NameProblem::equalsSign:
      return message + "contains \"=\", which ends a name on the command line";
    case NameProblem::nulByte:
      return message + "contains a NUL byte, which no argument can hold";
    case NameProblem::declaredTwice:
      return message + "is declared twice";
    case NameProblem::empty:
    case NameProblem::none:
      break;
  }
  return {};
}

// A declaration the program must not make: says which and why, then stops the program. An
// option that could never be matched, or that silently replaces another, is a fault of the
// program that no user input can mend, so it is not left for a scan to stumble on.
[[noreturn]] void refuseDeclaration(std::string_view name, NameProblem problem) {
  detail::refuseAsProgramFault(describe(name, problem));
}

// Eight bytes a step, since names in large sets share long beginnings: hashing them byte by byte
// was the larger part of looking them up.
std::uint64_t hashName(std::string_view name) {
  constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15;
  const auto mix = [](std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * kMultiplier;
    return hash ^ (hash >> 29);
  };
  std::uint64_t hash = name.size();
  std::size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, sizeof word);
    hash = mix(hash, word);
  }
  std::uint64_t last = 0;
  for (std::size_t shift = 0; at < name.size(); ++at, shift += 8)
    last |= std::uint64_t{static_cast<unsigned char>(name[at])} << shift;
  return mix(hash, last);
}

// An option argument split at its first "=": `-name=value` or just `-name`.
struct OptionText {
  std::string_view name;
  std::string_view value;
  bool hasValue;
};

OptionText splitAtEquals(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return {text, {}, false};
  return {text.substr(0, equals), text.substr(equals + 1), true};
}

}  // namespace

std::string detail::refusedValueOpening(ValueMessage wording, std::string_view value) {
  std::string opening =
      wording == ValueMessage::boolean ? "invalid boolean value " : "invalid value ";
  appendQuoted(opening, value);
  opening.append(" for ");
  return opening;
}

void detail::refuseAsProgramFault(std::string_view message) {
  std::string line = "quiz options: ";
  line.append(message).append("\n");
  writeAll(STDERR_FILENO, line);
  std::abort();
}

ArgList argumentsAfterProgramName(int argc, const char* const* argv) {
  if (argc < 1 || argv == nullptr)
    return {};
  return ArgList(argv + 1, static_cast<std::size_t>(argc) - 1);
}

OptionSet::OptionSet(OptionSet&& other) noexcept
    : arena_(std::move(other.arena_)),
      slots_(std::exchange(other.slots_, {})),
      count_(std::exchange(other.count_, 0)),
      first_(std::exchange(other.first_, nullptr)),
      last_(std::exchange(other.last_, nullptr)),
      tail_(std::exchange(other.tail_, {})),
      settings_(std::exchange(other.settings_, nullptr)) {}

OptionSet& OptionSet::operator=(OptionSet&& other) noexcept {
  if (this != &other) {
    destroyOptions();
    arena_ = std::move(other.arena_);
    slots_ = std::exchange(other.slots_, {});
    count_ = std::exchange(other.count_, 0);
    first_ = std::exchange(other.first_, nullptr);
    last_ = std::exchange(other.last_, nullptr);
    tail_ = std::exchange(other.tail_, {});
    settings_ = std::exchange(other.settings_, nullptr);
  }
  return *this;
}

OptionSet::~OptionSet() {
  destroyOptions();
}

// The arena frees memory but destroys nothing: an option may own memory of its own, such as a
// long string value's, and so do the settings.
void OptionSet::destroyOptions() noexcept {
  destroyChain(first_);
  if (settings_ != nullptr) {
    destroyChain(settings_->firstPositional);
    settings_->destroy(*settings_);
  }
}

void OptionSet::destroyChain(Option* first) noexcept {
  for (Option* option = first; option != nullptr;) {
    Option* next = option->next;
    option->~Option();
    option = next;
  }
}

std::optional<std::string> OptionSet::checkName(std::string_view name) const {
  NameProblem problem = spellingProblem(name);
  if (problem == NameProblem::none && find(name) != nullptr)
    problem = NameProblem::declaredTwice;
  if (problem == NameProblem::none)
    return std::nullopt;
  return describe(name, problem);
}

OptionSet::FreeSlot OptionSet::freeSlotFor(std::string_view name) {
  if (const NameProblem problem = spellingProblem(name); problem != NameProblem::none)
    refuseDeclaration(name, problem);
  makeRoomForOneMore();
  const std::uint64_t hash = hashName(name);
  const std::size_t index = slotOf(name, hash);
  if (slots_[index].option != nullptr)
    refuseDeclaration(name, NameProblem::declaredTwice);
  return {hash, index};
}

// The table doubles before it is more than half full, so that a probe ends soon at a free
// slot; the old table is left to the arena.
void OptionSet::makeRoomForOneMore() {
  constexpr std::size_t kFirstSize = 8;
  if (2 * (count_ + 1) <= slots_.size())
    return;
  const std::size_t size = slots_.empty() ? kFirstSize : 2 * slots_.size();
  auto* memory =
      static_cast<NameSlot*>(arena_.allocate(size * sizeof(NameSlot), alignof(NameSlot)));
  const std::span<NameSlot> grown(memory, size);
  std::uninitialized_fill(grown.begin(), grown.end(), NameSlot{});
  for (const NameSlot& slot : slots_) {
    if (slot.option == nullptr)
      continue;
    std::size_t at = slot.hash & (size - 1);
    while (grown[at].option != nullptr)
      at = (at + 1) & (size - 1);
    grown[at] = slot;
  }
  slots_ = grown;
}

void* OptionSet::placeRecord(OptionTexts& texts, std::size_t size, std::size_t alignment) {
  auto* memory = static_cast<char*>(arena_.allocate(
      size + texts.name.size() + texts.usage.size() + texts.defaultText.size(), alignment));
  char* copies = memory + size;
  for (std::string_view* text : {&texts.name, &texts.usage, &texts.defaultText}) {
    std::copy(text->begin(), text->end(), copies);
    *text = {copies, text->size()};
    copies += text->size();
  }
  return memory;
}

void OptionSet::enterName(FreeSlot slot, std::string_view name, Option* option) noexcept {
  slots_[slot.index] = {slot.nameHash, name, option};
  ++count_;
}

void OptionSet::enter(Option* option, FreeSlot slot) noexcept {
  enterName(slot, option->texts.name, option);
  (last_ != nullptr ? last_->next : first_) = option;
  last_ = option;
}

std::size_t OptionSet::slotOf(std::string_view name, std::uint64_t nameHash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = nameHash & mask;
  while (slots_[at].option != nullptr && !(slots_[at].hash == nameHash && slots_[at].name == name))
    at = (at + 1) & mask;
  return at;
}

const OptionSet::Option* OptionSet::find(std::string_view name) const {
  if (slots_.empty())
    return nullptr;
  return slots_[slotOf(name, hashName(name))].option;
}

OptionSet::Option* OptionSet::find(std::string_view name) {
  return const_cast<Option*>(std::as_const(*this).find(name));
}

std::vector<const OptionSet::Option*> OptionSet::inNameOrder() const {
  std::vector<const Option*> options;
  options.reserve(count_);
  for (const Option* option = first_; option != nullptr; option = option->next)
    options.push_back(option);
  std::sort(options.begin(), options.end(),
            [](const Option* a, const Option* b) { return a->texts.name < b->texts.name; });
  return options;
}

// Marks the value as the arguments' unless its kind refused the text.
std::optional<ScanOutcome> OptionSet::assignOrRefuse(Option& option, std::string_view text) {
  const std::string_view failure = option.assign(text);
  if (failure.empty()) {
    option.source = ValueSource::arguments;
    return std::nullopt;
  }
  return badValue(option.traits->badValueMessage, text, option.texts.name, failure);
}

OptionSet::PositionalStep OptionSet::atPositional(ArgList args, std::size_t at) {
  if (settings_ == nullptr)
    return PositionalStep::endsOptions;
  return settings_->atPositional(*settings_, args, at);
}

ScanOutcome OptionSet::stoppedAt(ScanOutcome outcome, const char* argument) const {
  if (settings_ == nullptr)
    return outcome;
  return settings_->stoppedAt(*settings_, std::move(outcome), argument);
}

ScanOutcome OptionSet::scan(ArgList args) {
  tail_ = {};
  if (settings_ != nullptr)
    settings_->startScan(*settings_, args);
  std::size_t next = 0;  // the scan list is args[next..]; consuming one is a step of `next`
  while (next < args.size()) {
    const std::string_view arg = args[next];
    if (arg.size() < 2 || arg[0] != '-') {
      // A positional argument ends the options, unless the settings collect it and go on, or
      // replace it and the arguments after it by an option file's and those.
      const PositionalStep step = atPositional(args, next);
      if (step == PositionalStep::endsOptions)
        break;
      if (step == PositionalStep::failed)
        return settings_->failure;
      if (step == PositionalStep::replaced) {
        args = settings_->arguments;
        next = 0;
      } else {
        ++next;
      }
      continue;
    }
    if (arg == "--") {
      ++next;
      break;
    }
    const std::string_view text = arg.substr(arg[1] == '-' ? 2 : 1);
    if (text[0] == '-' || text[0] == '=')
      return stoppedAt(errorOutcome("bad flag syntax: " + std::string(arg)), args[next]);
    ++next;

    const OptionText given = splitAtEquals(text);
    Option* option = find(given.name);
    if (option == nullptr) {
      if (given.name == "help" || given.name == "h")
        return {ScanOutcome::Kind::helpRequested, {}};
      return stoppedAt(notDefined(given.name), args[next - 1]);
    }
    std::string_view value;
    if (given.hasValue) {
      value = given.value;
    } else if (option->traits->valueWhenAlone) {
      // A kind that stands alone (a boolean) never takes the next argument as its value.
      value = *option->traits->valueWhenAlone;
    } else if (next < args.size()) {
      value = args[next++];
    } else {
      return stoppedAt(errorOutcome("flag needs an argument: -" + std::string(option->texts.name)),
                       args[next - 1]);
    }
    if (std::optional<ScanOutcome> refused = assignOrRefuse(*option, value))
      return stoppedAt(*std::move(refused), args[next - 1]);
  }
  tail_ = args.subspan(next);
  if (settings_ != nullptr)
    return settings_->finishScan(*this, tail_);
  return {};
}

ScanOutcome OptionSet::set(std::string_view name, std::string_view text) {
  if (spellingProblem(name) != NameProblem::none) {
    std::string message = "bad flag name: ";
    appendQuoted(message, name);
    return errorOutcome(std::move(message));
  }
  Option* option = find(name);
  if (option == nullptr)
    return notDefined(name);
  if (std::optional<ScanOutcome> refused = assignOrRefuse(*option, text))
    return *std::move(refused);
  option->source = ValueSource::program;
  return {};
}

bool OptionSet::wasSet(std::string_view name) const {
  const Option* option = find(name);
  return option != nullptr && option->source != ValueSource::defaultValue;
}

std::optional<OptionInfo> OptionSet::lookup(std::string_view name) const {
  const Option* option = find(name);
  if (option == nullptr)
    return std::nullopt;
  return info(*option);
}

OptionInfo OptionSet::info(const Option& option) const {
  OptionInfo info;
  info.name = option.texts.name;
  info.kind = option.kindWord;
  info.usage = option.texts.usage;
  info.defaultText = option.texts.defaultText;
  info.value = option.valueText();
  info.wasSet = option.source != ValueSource::defaultValue;
  info.source = option.source;
  info.takesValue = !option.traits->valueWhenAlone.has_value();
  info.valueIsPath = option.traits->valueIsPath;
  info.words = option.words();
  info.defaultIsZero = option.defaultIsZero;
  info.quotesDefault = option.traits->quotesDefault;
  if (settings_ != nullptr)
    settings_->describe(*this, option, info);
  return info;
}

namespace {

// "  -name kind\n    \tusage (default value)\n": one option's entry in the listing.
std::string usageEntry(std::string_view name, std::string_view kindWord, bool standsAlone,
                       std::string_view usage, std::optional<std::string> shownDefault) {
  std::string entry = "  -";
  entry.append(name);
  if (!standsAlone)
    entry.append(" ").append(kindWord);
  entry.append("\n    \t").append(usage);
  if (shownDefault)
    entry.append(" (default ").append(*shownDefault).append(")");
  entry += '\n';
  return entry;
}

}  // namespace

void OptionSet::writeUsage(TextSink& sink, std::string_view programName) const {
  if (settings_ != nullptr) {
    settings_->writeListing(*this, sink, programName);
    return;
  }
  std::string header = "Usage of ";
  header.append(programName).append(":\n");
  sink.write(header);
  for (const Option* option : inNameOrder()) {
    sink.write(usageEntry(option->texts.name, option->kindWord,
                          option->traits->valueWhenAlone.has_value(), option->texts.usage,
                          shownDefault(*option)));
  }
}

std::optional<std::string> OptionSet::shownDefault(const Option& option) {
  if (option.defaultIsZero)
    return std::nullopt;
  return option.traits->quotesDefault ? quote(option.texts.defaultText)
                                      : std::string(option.texts.defaultText);
}

OptionSet& commandLine() {
  // Made in static memory and never destroyed: the program's options live until the process
  // ends, and freeing them on the way out would be work for nothing. The first piece of its
  // arena is static too, so that a program with a few options declares them without allocating.
  alignas(std::max_align_t) static std::byte firstMemory[2048];
  alignas(OptionSet) static std::byte place[sizeof(OptionSet)];
  static OptionSet& options = *::new (place) OptionSet(firstMemory);
  return options;
}

const Settings& OptionSet::settings() const {
  static constexpr Settings kNone;
  return settings_ != nullptr ? settings_->settings : kNone;
}

int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors, TextSink& help) {
  constexpr int kHelpStatus = 0;
  constexpr int kErrorStatus = 2;
  switch (outcome.kind) {
    case ScanOutcome::Kind::completed:
      return 0;
    case ScanOutcome::Kind::helpRequested:
      options.writeUsage(help, programName);
      return kHelpStatus;
    case ScanOutcome::Kind::versionRequested:
      // Only a set with settings has a version option.
      if (options.settings_ != nullptr)
        options.settings_->writeVersion(options, help, programName);
      return kHelpStatus;
    case ScanOutcome::Kind::error:
      errors.write(outcome.message + '\n');
      if (options.settings_ != nullptr)
        options.settings_->writeAfterError(options, errors, programName);
      else
        options.writeUsage(errors, programName);
      return kErrorStatus;
  }
  return kErrorStatus;
}

int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors) {
  return reportScanStop(outcome, options, programName, errors, errors);
}

}  // namespace quiz
