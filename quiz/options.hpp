// Typed command-line options: declaring them, scanning arguments against them, looking them up
// and setting them by name, and the usage listing shown for a help request or a scanning error.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "quiz/arena.hpp"
#include "quiz/kinds.hpp"
#include "quiz/output.hpp"

namespace quiz {

// Arguments as the process received them: NUL-terminated byte strings of any content.
using ArgList = std::span<const char* const>;

// The arguments after the program name; none when the vector is empty.
ArgList argumentsAfterProgramName(int argc, const char* const* argv);

// How a scan, or setting an option by name, ended.
struct ScanOutcome {
  enum class Kind { completed, helpRequested, error };

  Kind kind = Kind::completed;
  std::string message;  // for an error, its one-line message without a line feed

  bool completed() const { return kind == Kind::completed; }
};

// An option's one-line usage text. A type of its own, so that it cannot be passed where the
// default belongs, nor the default where it belongs.
struct Usage {
  constexpr explicit Usage(std::string_view text) : text(text) {}
  std::string_view text;
};

// What an option set knows about one option, as plain values.
struct OptionInfo {
  std::string_view name;
  std::string_view kind;  // the kind's word: "string", "int", "bool", or a program's own
  std::string_view usage;
  std::string_view defaultText;  // the default's text form, taken when it was declared
  std::string value;             // the current value's text form
  bool wasSet = false;           // set by a scan or by set() since it was declared
};

// A set of declared options and the arguments its last scan left over. Values live in storage
// the set owns (declare) or in variables the caller owns (bind); handles returned by declare
// stay valid as long as the set, moves included.
//
// The set keeps its records, texts and values in chunks of memory taken from the heap, or first
// from memory the caller gives it: a handful of options then cost no allocation at all.
//
// Names are checked when declared: a name that is empty, begins with "-", contains "=" or a NUL
// byte, or is declared twice, is a fault of the program, and declaring it writes a message
// naming the option to standard error and aborts, in every build type. checkName() tells
// beforehand, for names that come from data. Declaring "h" or "help" makes it an ordinary
// option; the other of the two still asks for help.
class OptionSet {
 public:
  OptionSet() = default;
  // A set that uses `memory` before the heap; `memory` must outlive the set and any set it is
  // moved into. About 2 KiB holds a dozen options.
  explicit OptionSet(std::span<std::byte> memory) : arena_(memory) {}
  OptionSet(const OptionSet&) = delete;
  OptionSet& operator=(const OptionSet&) = delete;
  OptionSet(OptionSet&& other) noexcept;
  OptionSet& operator=(OptionSet&& other) noexcept;
  ~OptionSet();

  // Declares an option whose value the set owns, starting at `defaultValue`; returns a handle
  // to it. The kind is named or given: declare<IntegerKind>("n", 1, Usage("count")), or
  // declare("colour", "red", Usage("paint"), ChoiceKind{...}).
  template <OptionKind K>
  typename K::Value* declare(std::string_view name, typename K::Value defaultValue, Usage usage,
                             K kind = {});

  // Declares an option whose value lives in `variable`, which must outlive every scan and set;
  // the variable receives `defaultValue` at once.
  template <OptionKind K>
  void bind(typename K::Value& variable, std::string_view name, typename K::Value defaultValue,
            Usage usage, K kind = {});

  // Why `name` cannot be declared (the message declare would write), or nothing if it can.
  std::optional<std::string> checkName(std::string_view name) const;

  // Sets the options met in `args` (the arguments after the program name) in place and stops
  // at the first non-option argument, after "--", at a help request or at the first error.
  ScanOutcome scan(ArgList args);

  // What a completed scan left unconsumed, in order.
  ArgList tail() const { return tail_; }

  // Sets the option `name` from `text` as if "-name=text" had been scanned: the same
  // conversion and, on failure, the same error outcome and message.
  ScanOutcome set(std::string_view name, std::string_view text);

  // Whether a scan or set() has set the option; false for a name not declared.
  bool wasSet(std::string_view name) const;

  // The option called `name`, or nothing.
  std::optional<OptionInfo> lookup(std::string_view name) const;

  // Calls `visitor` with each option in listing order (byte order of names).
  template <std::invocable<const OptionInfo&> Visitor>
  void visit(Visitor&& visitor) const {
    for (const NameEntry& entry : byName_)
      visitor(info(*entry.option));
  }

  // "Usage of <program>:" and one entry per option in byte order of names, each written to
  // `sink` as one piece.
  void writeUsage(TextSink& sink, std::string_view programName) const;

 private:
  // What the set keeps of a kind besides its values.
  struct KindTraits {
    std::string_view name;
    std::optional<std::string_view> valueWhenAlone;
    bool quotesDefault;
    ValueMessage badValueMessage;
  };

  // One per kind type, shared by all its options.
  template <OptionKind K>
  static inline const KindTraits traitsOf{K::name, K::valueWhenAlone, K::quotesDefault,
                                          K::badValueMessage};

  // The texts an option keeps, copied into the arena right after the option.
  struct OptionTexts {
    std::string_view name;
    std::string_view usage;
    std::string_view defaultText;  // the default's text form, taken when it was declared
  };

  // One declared option: what the listing and lookups show of it, and, in OptionFor<K>, where
  // its value lives and how text becomes that value. Made in the arena by declare or bind and
  // destroyed by the set.
  class Option {
   public:
    Option(const OptionTexts& texts, bool defaultIsZero, const KindTraits& kind)
        : texts(texts), defaultIsZero(defaultIsZero), kind(&kind) {}
    Option(const Option&) = delete;
    Option& operator=(const Option&) = delete;
    virtual ~Option() = default;

    // Reads `text` into the value: empty on success, else the kind's reason.
    virtual std::string_view assign(std::string_view text) = 0;
    // Gives the value the option stands for when given alone (for a kind with valueWhenAlone).
    virtual std::string_view assignAlone() = 0;
    virtual std::string valueText() const = 0;

    OptionTexts texts;
    bool defaultIsZero;  // the listing then shows no default
    bool wasSet = false;
    const KindTraits* kind;
  };

  template <OptionKind K>
  class OptionFor;

  enum class NameProblem { none, empty, leadingDash, equalsSign, nulByte, declaredTwice };
  NameProblem nameProblem(std::string_view name) const;
  // What is wrong with the name's bytes, whatever else the set holds.
  static NameProblem spellingProblem(std::string_view name);
  // Whether spellingProblem finds nothing, for a name of one to eight bytes given by its key.
  static bool shortNameIsSpelledWell(std::uint64_t key, std::size_t size);
  static std::string describe(std::string_view name, NameProblem problem);
  // Refuses a declaration of `name` for `problem`. Out of the way of declaring, which then keeps
  // no message to clean up.
  [[noreturn, gnu::cold]] static void refuseName(std::string_view name, NameProblem problem);

  // Declaring, in two steps around making the option, that leave the set as it was if the
  // option cannot be made: finding where the name goes in the index (refusing a bad name there)
  // and giving memory for an option of `size` bytes followed by copies of `texts`, which then
  // refer to the copies; then entering the option there.
  struct Place {
    std::size_t index;
    std::uint64_t key;
  };
  struct Prepared {
    void* memory;
    Place place;
  };
  Prepared prepare(OptionTexts& texts, std::size_t size, std::size_t alignment);
  void enter(Place place, Option* option) noexcept {
    byName_ = {byName_.data(), byName_.size() + 1};
    for (std::size_t i = byName_.size() - 1; i > place.index; --i)
      byName_[i] = byName_[i - 1];
    byName_[place.index] = NameEntry{place.key, option};
  }
  template <OptionKind K, typename Storage>
  OptionFor<K>* make(std::string_view name, Usage usage, const typename K::Value& defaultValue,
                     K&& kind, Storage&& storage);

  void growIndex();
  void destroyOptions() noexcept;
  // The first eight bytes of `name` as a big-endian number, zero-padded: ordered as names are.
  static std::uint64_t keyOf(std::string_view name);
  const Option* find(std::string_view name) const;
  Option* find(std::string_view name);
  // Marks the option set unless it refused the value; passes the refusal on.
  static std::string_view settle(Option& option, std::string_view failure) {
    option.wasSet |= failure.empty();
    return failure;
  }
  static ScanOutcome refused(const Option& option, std::string_view text, std::string_view failure);
  static OptionInfo info(const Option& option);
  static std::string usageEntry(const Option& option);

  // An option's place in byte order of names, for lookup and the listing.
  struct NameEntry {
    std::uint64_t key;  // keyOf(name)
    Option* option;
  };

  // The first entry whose key is not below `key`.
  std::span<NameEntry>::iterator firstWithKey(std::uint64_t key) const {
    return std::lower_bound(byName_.begin(), byName_.end(), key,
                            [](const NameEntry& entry, std::uint64_t k) { return entry.key < k; });
  }

  detail::Arena arena_;
  std::span<NameEntry> byName_;  // in byte order of names, in the arena
  std::size_t byNameCapacity_ = 0;
  ArgList tail_;
};

template <OptionKind K>
class OptionSet::OptionFor final : public OptionSet::Option {
 public:
  using Value = typename K::Value;

  // A value the option owns, starting at `initial`.
  OptionFor(const OptionTexts& texts, bool defaultIsZero, K kind, Value&& initial)
      : Option(texts, defaultIsZero, traitsOf<K>),
        kind_(std::move(kind)),
        owned_(std::move(initial)),
        target_(&*owned_) {}
  // The caller's variable.
  OptionFor(const OptionTexts& texts, bool defaultIsZero, K kind, Value* variable)
      : Option(texts, defaultIsZero, traitsOf<K>), kind_(std::move(kind)), target_(variable) {}

  Value* target() const { return target_; }

  std::string_view assign(std::string_view text) override {
    if constexpr (requires {
                    { kind_.assign(*target_, text) } -> std::same_as<std::string_view>;
                  }) {
      return kind_.assign(*target_, text);
    } else {
      Parsed<Value> parsed = kind_.parse(text);
      if (!parsed.ok())
        return parsed.failure;
      *target_ = std::move(parsed.value);
      return {};
    }
  }
  // What a stand-alone option means is read at its first occurrence and kept, not read at every
  // occurrence (a bare boolean is the commonest option argument there is), nor when declared.
  std::string_view assignAlone() override {
    if (!alone_) {
      Parsed<Value> parsed = kind_.parse(K::valueWhenAlone.value_or(std::string_view{}));
      if (!parsed.ok())
        return parsed.failure;
      alone_.emplace(std::move(parsed.value));
    }
    *target_ = *alone_;
    return {};
  }

  std::string valueText() const override { return std::string(kind_.format(*target_)); }

 private:
  K kind_;
  std::optional<Value> alone_;  // the value of valueWhenAlone, once read
  std::optional<Value> owned_;
  Value* target_;
};

template <OptionKind K, typename Storage>
OptionSet::OptionFor<K>* OptionSet::make(std::string_view name, Usage usage,
                                         const typename K::Value& defaultValue, K&& kind,
                                         Storage&& storage) {
  const auto defaultText = kind.format(defaultValue);  // a string, or a view of text that lasts
  const bool defaultIsZero = kind.isZero(defaultValue);
  OptionTexts texts{name, usage.text, std::string_view(defaultText)};
  const Prepared prepared = prepare(texts, sizeof(OptionFor<K>), alignof(OptionFor<K>));
  auto* option = ::new (prepared.memory)
      OptionFor<K>(texts, defaultIsZero, std::move(kind), std::forward<Storage>(storage));
  enter(prepared.place, option);
  return option;
}

template <OptionKind K>
typename K::Value* OptionSet::declare(std::string_view name, typename K::Value defaultValue,
                                      Usage usage, K kind) {
  // The default is read (for its text form) before it is moved into the option.
  return make(name, usage, defaultValue, std::move(kind), std::move(defaultValue))->target();
}

template <OptionKind K>
void OptionSet::bind(typename K::Value& variable, std::string_view name,
                     typename K::Value defaultValue, Usage usage, K kind) {
  make(name, usage, defaultValue, std::move(kind), &variable);
  variable = std::move(defaultValue);
}

// The process-wide option set that the program declares its options in.
OptionSet& commandLine();

// Shows the user what a help request or a scanning error calls for, on `errors` (the error's
// message line, then the usage listing), and gives the exit status: 0 for a help request, 2 for
// an error. Writes nothing and gives 0 for a completed scan.
int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors);

}  // namespace quiz
