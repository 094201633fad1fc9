#include "quiz/options.hpp"

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// A declaration the program must not make: says which and why, then stops the program. An
// option that could never be matched, or that silently replaces another, is a fault of the
// program that no user input can mend, so it is not left for a scan to stumble on.
[[noreturn]] void refuseDeclaration(std::string_view problem) {
  std::string line = "quiz options: ";
  line.append(problem).append("\n");
  writeAll(STDERR_FILENO, line);
  std::abort();
}

// An option argument split at its first "=": `-name=value` or just `-name`.
struct OptionText {
  std::string_view name;
  std::string_view value;
  bool hasValue;
};

// The unsigned number whose big-endian form starts at `bytes`.
template <typename T>
requires std::same_as<T, std::uint32_t> || std::same_as<T, std::uint64_t> T
bigEndian(const unsigned char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (sizeof value == 8)
      value = __builtin_bswap64(value);
    else
      value = __builtin_bswap32(value);
  }
  return value;
}

// Copies `size` bytes, which may be none. Up to sixteen, as most names, usage texts and values
// are, take at most two overlapping loads and stores of one width, in line; a call to memcpy
// cost about twice as many instructions. Longer texts go to memcpy.
inline void copyBytes(char* to, const char* from, std::size_t size) {
  const auto copyEnds = [&]<typename Word>(Word) {
    Word first;
    Word last;
    std::memcpy(&first, from, sizeof(Word));
    std::memcpy(&last, from + size - sizeof(Word), sizeof(Word));
    std::memcpy(to, &first, sizeof(Word));
    std::memcpy(to + size - sizeof(Word), &last, sizeof(Word));
  };
  if (size > 16) {
    std::memcpy(to, from, size);
  } else if (size >= 8) {
    copyEnds(std::uint64_t{});
  } else if (size >= 4) {
    copyEnds(std::uint32_t{});
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

OptionText splitAtEquals(std::string_view text) {
  std::size_t equals = text.find('=');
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
      byName_(std::exchange(other.byName_, {})),
      byNameCapacity_(std::exchange(other.byNameCapacity_, 0)),
      tail_(std::exchange(other.tail_, {})) {}

OptionSet& OptionSet::operator=(OptionSet&& other) noexcept {
  if (this != &other) {
    destroyOptions();
    arena_ = std::move(other.arena_);
    byName_ = std::exchange(other.byName_, {});
    byNameCapacity_ = std::exchange(other.byNameCapacity_, 0);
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
  for (const NameEntry& entry : byName_)
    entry.option->~Option();
}

// Reads a name's bytes with at most three loads of fixed width, which overlap for lengths that
// are not a power of two: a copy of variable length would be a call.
inline std::uint64_t OptionSet::keyOf(std::string_view name) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t size = name.size();
  if (size >= 8)
    return bigEndian<std::uint64_t>(bytes);
  if (size >= 4) {
    // The first four bytes at the top, the last four just below where they end.
    return std::uint64_t{bigEndian<std::uint32_t>(bytes)} << 32 |
           std::uint64_t{bigEndian<std::uint32_t>(bytes + size - 4)} << (64 - 8 * size);
  }
  if (size > 0) {
    return std::uint64_t{bytes[0]} << 56 | std::uint64_t{bytes[size / 2]} << (56 - 8 * (size / 2)) |
           std::uint64_t{bytes[size - 1]} << (56 - 8 * (size - 1));
  }
  return 0;
}

OptionSet::NameProblem OptionSet::nameProblem(std::string_view name) const {
  if (const NameProblem problem = spellingProblem(name); problem != NameProblem::none)
    return problem;
  if (find(name) != nullptr)
    return NameProblem::declaredTwice;
  return NameProblem::none;
}

inline OptionSet::NameProblem OptionSet::spellingProblem(std::string_view name) {
  if (name.empty())
    return NameProblem::empty;
  if (name[0] == '-')
    return NameProblem::leadingDash;
  for (const char byte : name) {
    // Both bytes sort below every letter: one comparison passes most bytes.
    if (static_cast<unsigned char>(byte) <= '=') {
      if (byte == '=')
        return NameProblem::equalsSign;
      if (byte == '\0')
        return NameProblem::nulByte;
    }
  }
  return NameProblem::none;
}

// The key of a name of one to eight bytes holds all of it, zero-padded: its bytes are checked all
// at once, for a leading "-" and for any "=" or NUL (the padding, set to all ones, passes).
inline bool OptionSet::shortNameIsSpelledWell(std::uint64_t key, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  const auto hasZeroByte = [](std::uint64_t word) {
    return ((word - kOnes) & ~word & kHighBits) != 0;
  };
  const std::uint64_t padding = size == sizeof key ? 0 : ~std::uint64_t{0} >> (8 * size);
  return key >> 56 != '-' && !hasZeroByte(key | padding) &&
         !hasZeroByte((key ^ (kOnes * '=')) | padding);
}

std::string OptionSet::describe(std::string_view name, NameProblem problem) {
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

void OptionSet::refuseName(std::string_view name, NameProblem problem) {
  refuseDeclaration(describe(name, problem));
}

std::optional<std::string> OptionSet::checkName(std::string_view name) const {
  const NameProblem problem = nameProblem(name);
  if (problem == NameProblem::none)
    return std::nullopt;
  return describe(name, problem);
}

// Most programs declare a handful of options: room for eight at first spares regrowing; then the
// room doubles, leaving the old entries to the arena.
inline void OptionSet::growIndex() {
  constexpr std::size_t kUsualCount = 8;
  const std::size_t capacity = byNameCapacity_ == 0 ? kUsualCount : 2 * byNameCapacity_;
  auto* entries =
      static_cast<NameEntry*>(arena_.allocate(capacity * sizeof(NameEntry), alignof(NameEntry)));
  std::copy(byName_.begin(), byName_.end(), entries);
  byName_ = {entries, byName_.size()};
  byNameCapacity_ = capacity;
}

OptionSet::Prepared OptionSet::prepare(OptionTexts& texts, std::size_t size,
                                       std::size_t alignment) {
  const std::string_view name = texts.name;
  const std::uint64_t key = keyOf(name);
  // One to eight bytes: checked through the key. An empty name wraps round to the long way.
  const bool shortName = name.size() - 1 < sizeof key;
  const bool spelledWell = shortName ? shortNameIsSpelledWell(key, name.size())
                                     : spellingProblem(name) == NameProblem::none;
  if (!spelledWell)
    refuseName(name, spellingProblem(name));
  // The place in byte order, looked for from the end: keys are ordered as names are, and among
  // equal keys (names sharing eight bytes) the text decides. A name declared before would be
  // met on the way.
  std::size_t index = byName_.size();
  for (; index > 0; --index) {
    const NameEntry& before = byName_[index - 1];
    if (before.key < key)
      break;
    if (before.key == key) {
      const std::string_view declared = before.option->texts.name;
      if (declared == name)
        refuseName(name, NameProblem::declaredTwice);
      if (declared < name)
        break;
    }
  }
  if (byName_.size() == byNameCapacity_)
    growIndex();

  auto* memory = static_cast<char*>(arena_.allocate(
      size + name.size() + texts.usage.size() + texts.defaultText.size(), alignment));
  char* copies = memory + size;
  const auto copy = [&copies](std::string_view& text) {
    // An empty text may be a view of nothing (a Usage of std::string_view(), a kind's format):
    // copyBytes touches no byte of it, and the copy is an empty view of the arena.
    copyBytes(copies, text.data(), text.size());
    text = {copies, text.size()};
    copies += text.size();
  };
  copy(texts.name);
  copy(texts.usage);
  copy(texts.defaultText);
  return {memory, {index, key}};
}

// Most lookups compare one integer a step: keys are ordered as the names are, and a name of up to
// eight bytes is the only one of its length with its key, since no name holds a NUL byte. Only
// longer names that share their first eight bytes fall back to comparing text. (Binary search
// over the names' text spent about 190 instructions on each option argument.)
const OptionSet::Option* OptionSet::find(std::string_view name) const {
  const std::uint64_t key = keyOf(name);
  for (auto at = firstWithKey(key); at != byName_.end() && at->key == key; ++at) {
    const Option& option = *at->option;
    const std::string_view declared = option.texts.name;
    if (declared.size() == name.size() && (name.size() <= sizeof key || declared == name))
      return &option;
  }
  return nullptr;
}

OptionSet::Option* OptionSet::find(std::string_view name) {
  return const_cast<Option*>(std::as_const(*this).find(name));
}

ScanOutcome OptionSet::refused(const Option& option, std::string_view text,
                               std::string_view failure) {
  return badValue(option.kind->badValueMessage, text, option.texts.name, failure);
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

    OptionText option = splitAtEquals(text);
    Option* declared = find(option.name);
    if (declared == nullptr) {
      if (option.name == "help" || option.name == "h")
        return {ScanOutcome::Kind::helpRequested, {}};
      return notDefined(option.name);
    }
    std::string_view failure;
    if (option.hasValue) {
      failure = settle(*declared, declared->assign(option.value));
    } else if (declared->kind->valueWhenAlone) {
      // A kind that stands alone (a boolean) never takes the next argument as its value.
      option.value = *declared->kind->valueWhenAlone;
      failure = settle(*declared, declared->assignAlone());
    } else if (next < args.size()) {
      option.value = args[next++];
      failure = settle(*declared, declared->assign(option.value));
    } else {
      return errorOutcome("flag needs an argument: -" + std::string(option.name));
    }
    if (!failure.empty())
      return refused(*declared, option.value, failure);
  }
  tail_ = args.subspan(next);
  return {};
}

ScanOutcome OptionSet::set(std::string_view name, std::string_view text) {
  Option* option = find(name);
  if (option == nullptr)
    return notDefined(name);
  if (const std::string_view failure = settle(*option, option->assign(text)); !failure.empty())
    return refused(*option, text, failure);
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
  return {option.texts.name,        option.kind->name,  option.texts.usage,
          option.texts.defaultText, option.valueText(), option.wasSet};
}

std::string OptionSet::usageEntry(const Option& option) {
  std::string entry = "  -";
  entry.append(option.texts.name);
  if (!option.kind->valueWhenAlone)
    entry.append(" ").append(option.kind->name);
  entry.append("\n    \t").append(option.texts.usage);
  if (!option.defaultIsZero) {
    entry += " (default ";
    if (option.kind->quotesDefault) {
      appendQuoted(entry, option.texts.defaultText);
    } else {
      entry += option.texts.defaultText;
    }
    entry += ')';
  }
  entry += '\n';
  return entry;
}

void OptionSet::writeUsage(TextSink& sink, std::string_view programName) const {
  std::string header = "Usage of ";
  header.append(programName).append(":\n");
  sink.write(header);
  for (const NameEntry& entry : byName_)
    sink.write(usageEntry(*entry.option));
}

OptionSet& commandLine() {
  // Made in static memory and never destroyed: the program's options live until the process
  // ends, and freeing them on the way out would be work for nothing. The first piece of its
  // arena is static too, so a program with a handful of options declares them without a single
  // allocation.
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
