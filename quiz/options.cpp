// The core of an option set: declaring, the table of names, the scan, setting and looking up by
// name, and turning a scan's outcome into output and an exit status. What settings add reaches
// the scan only through the extension (quiz/internal/set_extension.hpp).
#include "quiz/options.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <unistd.h>

#include "quiz/internal/messages.hpp"
#include "quiz/internal/names.hpp"
#include "quiz/internal/rules.hpp"
#include "quiz/internal/set_extension.hpp"
#include "quiz/quote.hpp"
#include "quiz/settings.hpp"

namespace quiz {
namespace {

using internal::errorOutcome;
using internal::OptionRecord;

}  // namespace

std::string internal::describeNameProblem(std::string_view name, NameProblem problem) {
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

namespace {

using internal::NameProblem;
using internal::spellingProblem;

// A declaration the program must not make: says which and why, then stops the program. An
// option that could never be matched, or that silently replaces another, is a fault of the
// program that no user input can mend, so it is not left for a scan to stumble on.
[[noreturn]] void refuseDeclaration(std::string_view name, NameProblem problem) {
  internal::refuseAsProgramFault(internal::describeNameProblem(name, problem));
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

// A request ends the scan with its outcome, whatever else the arguments hold.
ScanOutcome requested(ScanOutcome::Kind request) {
  return {request, {}};
}

bool isOptionArgument(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-';
}

// The steps of a scan that the extension takes part in. Without one, the first positional
// argument ends the options, errors are as they are, and what follows the options is the tail.
void startScan(internal::SetExtension* extension, ArgList args) {
  if (extension != nullptr)
    extension->startScan(args);
}

internal::PositionalStep atPositional(internal::SetExtension* extension, ArgList args,
                                      std::size_t at) {
  if (extension == nullptr)
    return {};
  return extension->atPositional(args, at);
}

// The error as the user is to see it: with the place of an argument read from an option file.
ScanOutcome placeError(const internal::SetExtension* extension, ScanOutcome error,
                       const char* argument) {
  if (extension == nullptr)
    return error;
  return extension->placeError(std::move(error), argument);
}

internal::ScanEnd finishScan(internal::SetExtension* extension, OptionRecord* first, ArgList rest) {
  if (extension == nullptr)
    return {.outcome = {}, .tail = rest};
  return extension->finishScan(internal::RecordChain(first), rest);
}

}  // namespace

std::string internal::refusedValueOpening(ValueMessage wording, std::string_view value) {
  std::string opening =
      wording == ValueMessage::boolean ? "invalid boolean value " : "invalid value ";
  appendQuoted(opening, value);
  opening.append(" for ");
  return opening;
}

void internal::refuseAsProgramFault(std::string_view message) {
  std::string line = "quiz options: ";
  line.append(message).append("\n");
  writeAll(STDERR_FILENO, line);
  std::abort();
}

void internal::refuseAsProgramFault(std::string_view what, std::string_view name,
                                    std::string_view why) {
  std::string message(what);
  message += ' ';
  appendQuoted(message, name);
  message.append(" ").append(why);
  refuseAsProgramFault(message);
}

// Told from the quoted form, which the core has already, rather than by decoding the name again:
// the name prints when its quoted form escapes nothing but quotes, backslashes and tabs. The
// dashes are ASCII, which never changes the answer.
void internal::appendName(std::string& out, std::string_view dashes, std::string_view name) {
  const std::size_t start = out.size();
  appendQuoted(out, name);
  std::size_t at = start + 1;  // after the opening quote
  for (const char byte : name) {
    const bool escapedAlways = byte == '"' || byte == '\\' || byte == '\t';
    if (!escapedAlways && out[at] != byte) {
      out.insert(start + 1, dashes);
      return;
    }
    at += escapedAlways ? 2 : 1;
  }
  out.resize(start);
  out.append(dashes).append(name);
}

ScanOutcome internal::errorNaming(std::string_view opening, std::string_view dashes,
                                  std::string_view name) {
  std::string message(opening);
  appendName(message, dashes, name);
  return errorOutcome(std::move(message));
}

ScanOutcome internal::notDefined(std::string_view name) {
  return errorNaming("flag provided but not defined: ", "-", name);
}

std::optional<ScanOutcome> internal::assignOrRefuse(OptionRecord& option, std::string_view text,
                                                    bool scanned) {
  const std::string_view failure = option.assign(text);
  if (failure.empty()) {
    option.source = ValueSource::arguments;
    return std::nullopt;
  }
  return refusedValue(option, text, failure, {}, scanned);
}

// An option a scan met alone was given no text: its message quotes none ("invalid occurrence of
// -v"). Its text is then the kind's own stand-in itself, while a scan's typed text lies in the
// arguments; text a program passes to set() may be any literal, so only a scan's is told apart.
ScanOutcome internal::refusedValue(const OptionRecord& option, std::string_view text,
                                   std::string_view reason, std::string_view subject,
                                   bool scanned) {
  const ValueMessage wording = option.traits->badValueMessage;
  const std::optional<std::string_view>& alone = option.traits->valueWhenAlone;
  const bool givenAlone = scanned && alone.has_value() && text.data() == alone->data();
  std::string message =
      givenAlone ? std::string("invalid occurrence of ") : refusedValueOpening(wording, text);
  if (subject.empty())
    appendName(message.append(wording == ValueMessage::boolean ? "" : "flag "), "-",
               option.texts.name);
  else
    message.append(subject);
  message.append(": ").append(reason);
  return errorOutcome(std::move(message));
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
      extension_(std::exchange(other.extension_, nullptr)) {}

OptionSet& OptionSet::operator=(OptionSet&& other) noexcept {
  if (this != &other) {
    destroyOptions();
    arena_ = std::move(other.arena_);
    slots_ = std::exchange(other.slots_, {});
    count_ = std::exchange(other.count_, 0);
    first_ = std::exchange(other.first_, nullptr);
    last_ = std::exchange(other.last_, nullptr);
    tail_ = std::exchange(other.tail_, {});
    extension_ = std::exchange(other.extension_, nullptr);
  }
  return *this;
}

OptionSet::~OptionSet() {
  destroyOptions();
}

// The arena frees memory but destroys nothing: an option may own memory of its own, such as a
// long string value's, and so does the extension.
void OptionSet::destroyOptions() noexcept {
  for (OptionRecord* option = first_; option != nullptr;) {
    OptionRecord* next = option->next;
    option->~OptionRecord();
    option = next;
  }
  if (extension_ != nullptr)
    extension_->~SetExtension();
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

void* OptionSet::placeRecord(internal::OptionTexts& texts, std::size_t size,
                             std::size_t alignment) {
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

void OptionSet::enterName(FreeSlot slot, std::string_view name, OptionRecord* option) noexcept {
  slots_[slot.index] = {slot.nameHash, name, option};
  ++count_;
}

void OptionSet::enter(OptionRecord* option, FreeSlot slot) {
  enterName(slot, option->texts.name, option);
  (last_ != nullptr ? last_->next : first_) = option;
  last_ = option;
  if (extension_ != nullptr)
    extension_->entered(*option);
}

std::size_t OptionSet::slotOf(std::string_view name, std::uint64_t nameHash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = nameHash & mask;
  while (slots_[at].option != nullptr && !(slots_[at].hash == nameHash && slots_[at].name == name))
    at = (at + 1) & mask;
  return at;
}

const OptionRecord* OptionSet::find(std::string_view name) const {
  if (slots_.empty())
    return nullptr;
  return slots_[slotOf(name, hashName(name))].option;
}

OptionRecord* OptionSet::find(std::string_view name) {
  return const_cast<OptionRecord*>(std::as_const(*this).find(name));
}

std::vector<const OptionRecord*> OptionSet::inNameOrder() const {
  std::vector<const OptionRecord*> options;
  options.reserve(count_);
  for (const OptionRecord* option = first_; option != nullptr; option = option->next)
    options.push_back(option);
  std::sort(options.begin(), options.end(), [](const OptionRecord* a, const OptionRecord* b) {
    return a->texts.name < b->texts.name;
  });
  return options;
}

// Top to bottom: each argument is a positional one, which the extension may keep, replace or
// end the options at; "--"; or an option, which asks for help, makes a request or takes a value.
ScanOutcome OptionSet::scan(ArgList args) {
  tail_ = {};
  startScan(extension_, args);
  // In a style other than the single-dash one, the extension reads each option argument.
  const bool extensionReadsOptions = extension_ != nullptr && extension_->readsOptionArguments();
  std::size_t next = 0;  // the scan list is args[next..]; consuming one is a step of `next`
  while (next < args.size()) {
    const char* const argument = args[next];
    const std::string_view arg = argument;
    if (!isOptionArgument(arg)) {
      const internal::PositionalStep step = atPositional(extension_, args, next);
      if (step.kind == internal::PositionalStep::Kind::endsOptions)
        break;
      if (step.kind == internal::PositionalStep::Kind::failed)
        return step.failure;
      if (step.kind == internal::PositionalStep::Kind::replaced) {
        args = step.arguments;
        next = 0;
      } else {
        ++next;
      }
      continue;
    }
    ++next;
    if (arg == "--")
      break;
    if (extensionReadsOptions) {
      if (std::optional<ScanOutcome> stop = extension_->readOptionArgument(*this, args, next, arg))
        return *std::move(stop);
      continue;
    }
    const std::string_view text = arg.substr(arg[1] == '-' ? 2 : 1);
    if (text[0] == '-' || text[0] == '=')
      return placeError(extension_, internal::errorNaming("bad flag syntax: ", "", arg), argument);

    const OptionText given = splitAtEquals(text);
    OptionRecord* option = find(given.name);
    if (option == nullptr) {
      if (internal::isHelpName(given.name))
        return requested(ScanOutcome::Kind::helpRequested);
      ScanOutcome unknown = internal::notDefined(given.name);
      if (extension_ != nullptr)
        unknown.message += extension_->didYouMean(*this, given.name);
      return placeError(extension_, std::move(unknown), argument);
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
      return placeError(extension_,
                        internal::errorNaming("flag needs an argument: ", "-", option->texts.name),
                        argument);
    }
    if (option->request != ScanOutcome::Kind::completed) [[unlikely]] {
      ScanOutcome request = extension_->requested(*option, value, {});
      if (request.kind == ScanOutcome::Kind::error)
        return placeError(extension_, std::move(request), args[next - 1]);
      if (!request.completed())
        return request;
      continue;  // the program's own request, answered at the end of the scan
    }
    if (std::optional<ScanOutcome> refused = internal::assignOrRefuse(*option, value, true))
      return placeError(extension_, *std::move(refused), args[next - 1]);
  }
  internal::ScanEnd end = finishScan(extension_, first_, args.subspan(next));
  tail_ = end.tail;
  return std::move(end.outcome);
}

OptionInfo OptionSet::info(const OptionRecord& option) const {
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
  if (option.traits->bounds != nullptr)
    info.bounds = option.traits->bounds(option);
  if (extension_ != nullptr)
    extension_->describe(option, info);
  return info;
}

const Settings& OptionSet::settings() const {
  static constexpr Settings kNone;
  return extension_ != nullptr ? extension_->settings() : kNone;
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

int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors, TextSink& help) {
  constexpr int kRequestStatus = 0;
  constexpr int kErrorStatus = 2;
  switch (outcome.kind) {
    case ScanOutcome::Kind::completed:
    case ScanOutcome::Kind::requested:  // the program answers its own requests
      return 0;
    case ScanOutcome::Kind::helpRequested:
      options.writeListing(help, programName);
      return kRequestStatus;
    case ScanOutcome::Kind::versionRequested:
    case ScanOutcome::Kind::completionRequested:
      // Only settings declare these requests' options, and answer them.
      if (options.extension_ == nullptr)
        return kRequestStatus;
      return options.extension_->answerRequest(options, outcome, help, errors, programName);
    case ScanOutcome::Kind::error:
      if (options.extension_ != nullptr) {
        options.extension_->reportError(options, outcome.message, errors, programName);
      } else {
        errors.write(outcome.message + '\n');
        options.writeListing(errors, programName);
      }
      return kErrorStatus;
  }
  return kErrorStatus;
}

int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors) {
  return reportScanStop(outcome, options, programName, errors, errors);
}

}  // namespace quiz
