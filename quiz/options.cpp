#include "quiz/options.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <unistd.h>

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
  std::string message =
      wording == ValueMessage::boolean ? "invalid boolean value " : "invalid value ";
  appendQuoted(message, value);
  message.append(wording == ValueMessage::boolean ? " for -" : " for flag -");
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
  std::string line = "quiz options: ";
  line.append(describe(name, problem)).append("\n");
  writeAll(STDERR_FILENO, line);
  std::abort();
}

// 64-bit FNV-1a: short, and spreads names that differ only in their last bytes.
std::uint64_t hashName(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const char byte : name) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3;
  }
  return hash;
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
      tail_(std::exchange(other.tail_, {})) {}

OptionSet& OptionSet::operator=(OptionSet&& other) noexcept {
  if (this != &other) {
    destroyOptions();
    arena_ = std::move(other.arena_);
    slots_ = std::exchange(other.slots_, {});
    count_ = std::exchange(other.count_, 0);
    first_ = std::exchange(other.first_, nullptr);
    last_ = std::exchange(other.last_, nullptr);
    tail_ = std::exchange(other.tail_, {});
  }
  return *this;
}

OptionSet::~OptionSet() {
  destroyOptions();
}

// The arena frees memory but destroys nothing: an option may own memory of its own, such as a
// long string value's.
void OptionSet::destroyOptions() noexcept {
  for (Option* option = first_; option != nullptr;) {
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

std::uint64_t OptionSet::refuseUnlessDeclarable(std::string_view name) const {
  if (const NameProblem problem = spellingProblem(name); problem != NameProblem::none)
    refuseDeclaration(name, problem);
  const std::uint64_t hash = hashName(name);
  if (find(name, hash) != nullptr)
    refuseDeclaration(name, NameProblem::declaredTwice);
  return hash;
}

// The table doubles before it is more than half full, so that a probe ends soon at an empty
// slot; the old table is left to the arena.
void OptionSet::makeRoomForOneMore() {
  constexpr std::size_t kFirstSize = 8;
  if (2 * (count_ + 1) <= slots_.size())
    return;
  const std::size_t size = slots_.empty() ? kFirstSize : 2 * slots_.size();
  auto* memory = static_cast<Option**>(arena_.allocate(size * sizeof(Option*), alignof(Option*)));
  const std::span<Option*> grown(memory, size);
  std::fill(grown.begin(), grown.end(), nullptr);
  for (Option* option : slots_) {
    if (option == nullptr)
      continue;
    std::size_t at = option->nameHash & (size - 1);
    while (grown[at] != nullptr)
      at = (at + 1) & (size - 1);
    grown[at] = option;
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

void OptionSet::enter(Option* option, std::uint64_t nameHash) noexcept {
  option->nameHash = nameHash;
  std::size_t at = option->nameHash & (slots_.size() - 1);
  while (slots_[at] != nullptr)
    at = (at + 1) & (slots_.size() - 1);
  slots_[at] = option;
  ++count_;
  (last_ != nullptr ? last_->next : first_) = option;
  last_ = option;
}

const OptionSet::Option* OptionSet::find(std::string_view name) const {
  return find(name, hashName(name));
}

const OptionSet::Option* OptionSet::find(std::string_view name, std::uint64_t hash) const {
  if (slots_.empty())
    return nullptr;
  for (std::size_t at = hash & (slots_.size() - 1); slots_[at] != nullptr;
       at = (at + 1) & (slots_.size() - 1)) {
    const Option& option = *slots_[at];
    if (option.nameHash == hash && option.texts.name == name)
      return &option;
  }
  return nullptr;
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

// Marks the option set unless its kind refused the text.
std::optional<ScanOutcome> OptionSet::assignOrRefuse(Option& option, std::string_view text) {
  const std::string_view failure = option.assign(text);
  if (failure.empty()) {
    option.wasSet = true;
    return std::nullopt;
  }
  return badValue(option.traits->badValueMessage, text, option.texts.name, failure);
}

ScanOutcome OptionSet::scan(ArgList args) {
  tail_ = {};
  std::size_t next = 0;  // the scan list is args[next..]; consuming one is a step of `next`
  while (next < args.size()) {
    const std::string_view arg = args[next];
    if (arg.size() < 2 || arg[0] != '-')
      break;
    if (arg == "--") {
      ++next;
      break;
    }
    const std::string_view text = arg.substr(arg[1] == '-' ? 2 : 1);
    if (text[0] == '-' || text[0] == '=')
      return errorOutcome("bad flag syntax: " + std::string(arg));
    ++next;

    const OptionText given = splitAtEquals(text);
    Option* option = find(given.name);
    if (option == nullptr) {
      if (given.name == "help" || given.name == "h")
        return {ScanOutcome::Kind::helpRequested, {}};
      return notDefined(given.name);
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
      return errorOutcome("flag needs an argument: -" + std::string(given.name));
    }
    if (std::optional<ScanOutcome> refused = assignOrRefuse(*option, value))
      return *std::move(refused);
  }
  tail_ = args.subspan(next);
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
  return {};
}

bool OptionSet::wasSet(std::string_view name) const {
  const Option* option = find(name);
  return option != nullptr && option->wasSet;
}

std::optional<OptionInfo> OptionSet::lookup(std::string_view name) const {
  const Option* option = find(name);
  if (option == nullptr)
    return std::nullopt;
  return info(*option);
}

OptionInfo OptionSet::info(const Option& option) {
  return {.name = option.texts.name,
          .kind = option.kindWord,
          .usage = option.texts.usage,
          .defaultText = option.texts.defaultText,
          .value = option.valueText(),
          .wasSet = option.wasSet,
          .takesValue = !option.traits->valueWhenAlone.has_value(),
          .valueIsPath = option.traits->valueIsPath,
          .words = option.words()};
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
  std::string header = "Usage of ";
  header.append(programName).append(":\n");
  sink.write(header);
  for (const Option* option : inNameOrder()) {
    std::optional<std::string> shownDefault;
    if (!option->defaultIsZero) {
      shownDefault = option->traits->quotesDefault ? quote(option->texts.defaultText)
                                                   : std::string(option->texts.defaultText);
    }
    sink.write(usageEntry(option->texts.name, option->kindWord,
                          option->traits->valueWhenAlone.has_value(), option->texts.usage,
                          std::move(shownDefault)));
  }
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
                   std::string_view programName, TextSink& errors) {
  constexpr int kHelpStatus = 0;
  constexpr int kErrorStatus = 2;
  switch (outcome.kind) {
    case ScanOutcome::Kind::completed:
      return 0;
    case ScanOutcome::Kind::helpRequested:
      options.writeUsage(errors, programName);
      return kHelpStatus;
    case ScanOutcome::Kind::error:
      errors.write(outcome.message + '\n');
      options.writeUsage(errors, programName);
      return kErrorStatus;
  }
  return kErrorStatus;
}

}  // namespace quiz
