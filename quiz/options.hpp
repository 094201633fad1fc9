// Typed command-line options: declaring them, scanning arguments against them, looking them up
// and setting them by name, and the usage listing shown for a help request or a scanning error.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  constexpr explicit Usage(std::string_view usageText) : text(usageText) {}
  std::string_view text;
};

// What an option set knows about one option, as plain values.
struct OptionInfo {
  std::string_view name;
  std::string_view kind;  // the kind's word: "string", "int", "bool", or a program's own
  std::string_view usage;
  std::string_view defaultText;        // the default's text form, taken when it was declared
  std::string value;                   // the current value's text form
  bool wasSet = false;                 // set by a scan or by set() since it was declared
  bool takesValue = true;              // false for a kind that stands alone (a boolean)
  bool valueIsPath = false;            // the value names a file (for shell completion)
  std::span<const std::string> words;  // every value the kind accepts, if it keeps a list
};

// A set of declared options and the arguments its last scan left over. Values live in storage
// the set owns (declare) or in variables the caller owns (bind); handles returned by declare
// stay valid as long as the set, moves included.
//
// Names are checked when declared: a name that is empty, begins with "-", contains "=" or a NUL
// byte, or is declared twice, is a fault of the program, and declaring it writes a message
// naming the option to standard error and aborts, in every build type. checkName() tells
// beforehand, for names that come from data. Declaring "h" or "help" makes it an ordinary
// option; the other of the two still asks for help.
class OptionSet {
 public:
  OptionSet() = default;
  // A set that keeps its options in `memory` before it turns to the heap; `memory` must outlive
  // the set and any set it is moved into. About ten options fit in 2 KiB.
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

  // Sets the declared option `name` from `text` as scanning "-name=text" would: the same
  // conversion and, on failure, the same error outcome and message. Any other name is an error,
  // never a help request: "flag provided but not defined: -name" for a name that is not
  // declared, and "bad flag name: <quoted name>" for one that no option can have (empty,
  // beginning with "-", holding "=" or a NUL byte).
  ScanOutcome set(std::string_view name, std::string_view text);

  // Whether a scan or set() has set the option; false for a name not declared.
  bool wasSet(std::string_view name) const;

  // The option called `name`, or nothing.
  std::optional<OptionInfo> lookup(std::string_view name) const;

  // Calls `visitor` with each option in listing order (byte order of names).
  template <std::invocable<const OptionInfo&> Visitor>
  void visit(Visitor&& visitor) const {
    for (const Option* option : inNameOrder())
      visitor(info(*option));
  }

  // "Usage of <program>:" and one entry per option in byte order of names, each written to
  // `sink` as one piece.
  void writeUsage(TextSink& sink, std::string_view programName) const;

 private:
  class Option;
  template <OptionKind K>
  class OptionFor;

  // The texts an option keeps: copies in the arena, right after the option's record.
  struct OptionTexts {
    std::string_view name;
    std::string_view usage;
    std::string_view defaultText;  // the default's text form, taken when it was declared
  };

  // Declaring takes these steps, which leave the set as it was until the last one.
  template <OptionKind K, typename Storage>
  OptionFor<K>* add(std::string_view name, Usage usage, const typename K::Value& defaultValue,
                    K&& kind, Storage&& storage);
  // Aborts for a name that cannot be declared; else gives the name's hash.
  std::uint64_t refuseUnlessDeclarable(std::string_view name) const;
  void makeRoomForOneMore();
  // Memory for a record of `size` bytes with copies of `texts` behind it; `texts` then views
  // the copies.
  void* placeRecord(OptionTexts& texts, std::size_t size, std::size_t alignment);
  void enter(Option* option, std::uint64_t nameHash) noexcept;

  const Option* find(std::string_view name) const;
  const Option* find(std::string_view name, std::uint64_t hash) const;
  Option* find(std::string_view name);
  std::vector<const Option*> inNameOrder() const;
  // Reads `text` into the option: nothing when it took it, else the error outcome.
  static std::optional<ScanOutcome> assignOrRefuse(Option& option, std::string_view text);
  static OptionInfo info(const Option& option);
  void destroyOptions() noexcept;

  detail::Arena arena_;
  // Every option by the hash of its name, open addressing with linear probing; half full at most.
  std::span<Option*> slots_;
  std::size_t count_ = 0;
  Option* first_ = nullptr;  // the options in declaration order, linked through Option::next
  Option* last_ = nullptr;
  ArgList tail_;
};

// The process-wide option set that the program declares its options in.
OptionSet& commandLine();

// Shows the user what a help request or a scanning error calls for, on `errors` (the error's
// message line, then the usage listing), and gives the exit status: 0 for a help request, 2 for
// an error. Writes nothing and gives 0 for a completed scan.
int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors);

// ---------------------------------------------------------------------------------------------
// What the templates above need to see: an option's record, and declaring one.

// One declared option: what the listing and lookups show of it and, in OptionFor<K>, where its
// value lives and how text becomes that value. Made in the arena and destroyed by the set.
class OptionSet::Option {
 public:
  // What the set keeps of a kind besides its word and its values: one per kind type.
  struct KindTraits {
    std::optional<std::string_view> valueWhenAlone;
    bool quotesDefault;
    ValueMessage badValueMessage;
    bool valueIsPath;
  };

  Option(const OptionTexts& copiedTexts, bool isZero, const KindTraits& kindTraits)
      : texts(copiedTexts), traits(&kindTraits), defaultIsZero(isZero) {}
  Option(const Option&) = delete;
  Option& operator=(const Option&) = delete;
  virtual ~Option() = default;

  // Reads `text` into the value: empty on success, else the kind's reason.
  virtual std::string_view assign(std::string_view text) = 0;
  virtual std::string valueText() const = 0;
  virtual std::span<const std::string> words() const = 0;

  OptionTexts texts;
  std::string_view kindWord;   // shown after the name in the listing
  std::uint64_t nameHash = 0;  // given when the option is entered in the set
  const KindTraits* traits;
  Option* next = nullptr;  // the option declared after this one
  bool defaultIsZero;      // the listing then shows no default
  bool wasSet = false;
};

template <OptionKind K>
class OptionSet::OptionFor final : public OptionSet::Option {
 public:
  using Value = typename K::Value;

  // A value the option owns, starting at `initial`.
  OptionFor(const OptionTexts& copiedTexts, bool isZero, K kind, Value&& initial)
      : Option(copiedTexts, isZero, kTraits),
        kind_(std::move(kind)),
        owned_(std::move(initial)),
        target_(&*owned_) {
    kindWord = kind_.name;
  }
  // The caller's variable.
  OptionFor(const OptionTexts& copiedTexts, bool isZero, K kind, Value* variable)
      : Option(copiedTexts, isZero, kTraits), kind_(std::move(kind)), target_(variable) {
    kindWord = kind_.name;
  }

  Value* target() const { return target_; }

  std::string_view assign(std::string_view text) override {
    const Occurrence occurrence{.first = !wasSet};
    if constexpr (requires { kind_.assign(*target_, text, occurrence); }) {
      return kind_.assign(*target_, text, occurrence);
    } else {
      Parsed<Value> parsed = kind_.parse(text);
      if (!parsed.ok())
        return parsed.failure;
      *target_ = std::move(parsed.value);
      return {};
    }
  }

  std::string valueText() const override { return std::string(kind_.format(*target_)); }

  std::span<const std::string> words() const override {
    if constexpr (requires { kind_.words(); })
      return kind_.words();
    else
      return {};
  }

 private:
  static constexpr bool kValueIsPath = [] {
    if constexpr (requires { K::valueIsPath; })
      return bool{K::valueIsPath};
    else
      return false;
  }();
  static inline const KindTraits kTraits{K::valueWhenAlone, K::quotesDefault, K::badValueMessage,
                                         kValueIsPath};

  K kind_;
  std::optional<Value> owned_;
  Value* target_;
};

template <OptionKind K, typename Storage>
OptionSet::OptionFor<K>* OptionSet::add(std::string_view name, Usage usage,
                                        const typename K::Value& defaultValue, K&& kind,
                                        Storage&& storage) {
  const std::uint64_t nameHash = refuseUnlessDeclarable(name);
  makeRoomForOneMore();
  const auto defaultText = kind.format(defaultValue);  // a string, or a view of text that lasts
  const bool defaultIsZero = kind.isZero(defaultValue);
  OptionTexts texts{name, usage.text, std::string_view(defaultText)};
  void* memory = placeRecord(texts, sizeof(OptionFor<K>), alignof(OptionFor<K>));
  auto* option = ::new (memory)
      OptionFor<K>(texts, defaultIsZero, std::move(kind), std::forward<Storage>(storage));
  enter(option, nameHash);
  return option;
}

template <OptionKind K>
typename K::Value* OptionSet::declare(std::string_view name, typename K::Value defaultValue,
                                      Usage usage, K kind) {
  // The default is read (for its text form) before it is moved into the option.
  return add(name, usage, defaultValue, std::move(kind), std::move(defaultValue))->target();
}

template <OptionKind K>
void OptionSet::bind(typename K::Value& variable, std::string_view name,
                     typename K::Value defaultValue, Usage usage, K kind) {
  add(name, usage, defaultValue, std::move(kind), &variable);
  variable = std::move(defaultValue);
}

}  // namespace quiz
