// Typed command-line options: declaring them, scanning arguments against them, looking them up
// and setting them by name, and the usage listing shown for a help request or a scanning error.
// Settings (further below) adapt a set to tools that need more than the defaults: options among
// positional arguments, declared positionals, aliases, required options, a laid-out listing,
// values from the environment, option files and a version option.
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

#include "quiz/internal/arena.hpp"
#include "quiz/kinds.hpp"
#include "quiz/output.hpp"

namespace quiz {

// Arguments as the process received them: NUL-terminated byte strings of any content.
using ArgList = std::span<const char* const>;

// The arguments after the program name; none when the vector is empty.
ArgList argumentsAfterProgramName(int argc, const char* const* argv);

// How a scan, or setting an option by name, ended.
struct ScanOutcome {
  // versionRequested: the set's version option was met (Settings::version).
  enum class Kind { completed, helpRequested, error, versionRequested };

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

// Where an option's current value came from.
enum class ValueSource : std::uint8_t {
  defaultValue,  // nothing has set it since it was declared
  arguments,     // a scan's arguments, given on the command line or read from an option file
  environment,   // its environment variable, at the end of a scan
  program,       // set()
};

// What an option set knows about one option, as plain values.
struct OptionInfo {
  std::string_view name;                  // the name it was declared with
  std::vector<std::string_view> aliases;  // its other names, in the order they were added
  std::string_view kind;  // the kind's word: "string", "int", "bool", or a program's own
  std::string_view usage;
  std::string_view defaultText;  // the default's text form, taken when it was declared
  std::string value;             // the current value's text form
  bool wasSet = false;           // source is not ValueSource::defaultValue
  ValueSource source = ValueSource::defaultValue;
  bool takesValue = true;              // false for a kind that stands alone (a boolean)
  bool valueIsPath = false;            // the value names a file (for shell completion)
  std::span<const std::string> words;  // every value the kind accepts, if it keeps a list
  bool defaultIsZero = false;          // the listing then shows no default
  bool quotesDefault = false;          // the listing shows the default quoted ("foo")
  std::string environmentVariable;     // the variable the option is read from; empty if none
  std::string_view placeholder;        // shown for the value in the listing; empty: the kind's word
  std::string_view group;              // the listing's group heading; empty: no group
  bool required = false;               // a scan fails unless the option is set
};

// Whether a declared positional argument must be given.
enum class Presence { required, optional };

// What an option set knows about one declared positional argument.
struct PositionalInfo {
  std::string_view name;  // as shown in the synopsis and the listing: "PATTERN"
  std::string_view kind;  // the kind's word
  std::string_view usage;
  bool required = true;
  bool variadic = false;  // takes every remaining positional argument
  bool wasSet = false;    // a scan gave it an argument
};

// The order of the entries in the usage listing (within each group, when there are groups).
enum class ListingOrder { byName, byDeclaration };

// How the listing wraps usage texts and the description.
enum class Wrap {
  none,             // as given
  atWidth,          // at Settings::width columns
  atTerminalWidth,  // at the terminal's width when the listing goes to a terminal, else none
};

// Reads the environment variable `name`: its value, or null when it is not set. std::getenv is
// the usual one; a test passes its own.
using EnvironmentLookup = const char* (*)(const char* name);

// How an option set scans and presents itself. Each setting is off by default: a set made
// without settings, or with Settings{}, scans and lists exactly as described for OptionSet.
struct Settings {
  // Scanning goes on past positional arguments, applying the options among them, and stops only
  // at "--"; the positional arguments are collected in order, those after "--" last. Off: the
  // scan stops at the first positional argument.
  bool optionsAmongPositionals = false;
  // An error is reported (reportScanStop) as its message and one line saying how to get help,
  // "Run '<program> -h' for usage." (-help when the program declares h; no line when it declares
  // both), instead of the message and the whole listing.
  bool shortErrors = false;

  // The listing: a paragraph under the usage line, and what follows the program name on it
  // ("[options] PATTERN [FILE...]", which makes the line "Usage: qgrep [options] ...").
  std::string_view description = {};
  std::string_view synopsis = {};
  ListingOrder order = ListingOrder::byName;
  Wrap wrap = Wrap::none;
  std::size_t width = 80;  // for Wrap::atWidth; 0 leaves the text unwrapped

  // Values from the environment: every option is read from the variable named by this prefix
  // and its name upper-cased, "-" and "." made "_" ("QGREP_" gives QGREP_MAX_COUNT for
  // -max-count), unless setEnvironmentVariable names one. Empty: only the named ones.
  std::string_view environmentPrefix = {};
  // How variables are read; null: std::getenv.
  EnvironmentLookup environment = nullptr;
  // An argument "@path" where an option may stand is replaced by the arguments in the file,
  // one per line (docs/environment-and-files.md).
  bool optionFiles = false;
  // The version line, such as "qgrep 1.2.0": the set declares the option `versionOption`,
  // which ends a scan with ScanOutcome::Kind::versionRequested. Empty: no version option.
  std::string_view version = {};
  std::string_view versionOption = "version";

  bool operator==(const Settings&) const = default;
};

// A set of declared options and the arguments its last scan left over. Values live in storage
// the set owns (declare) or in variables the caller owns (bind); handles returned by declare
// stay valid as long as the set, moves included.
//
// Names are checked when declared: a name that is empty, begins with "-", contains "=" or a NUL
// byte, or is declared twice, is a fault of the program, and declaring it writes a message
// naming the option to standard error and aborts, in every build type. checkName() tells
// beforehand, for names that come from data. Declaring "h" or "help" makes it an ordinary
// option; the other of the two still asks for help. The same holds for aliases.
//
// A set that uses any setting (a Settings at construction, an alias, a placeholder, a group, a
// required option, an environment variable or a declared positional) lists itself through the
// settings' listing, which also indents every line of a multi-line usage text; docs/settings.md
// describes it.
class OptionSet {
 public:
  OptionSet() = default;
  // A set that keeps its options in `memory` before it turns to the heap; `memory` must outlive
  // the set and any set it is moved into. Eight options with short names and usage texts fit
  // in 2 KiB.
  explicit OptionSet(std::span<std::byte> memory) : arena_(memory) {}
  // A set with settings; their texts are copied.
  explicit OptionSet(const Settings& settings, std::span<std::byte> memory = {});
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
                             K kind = K());

  // Declares an option whose value lives in `variable`, which must outlive every scan and set;
  // the variable receives `defaultValue` at once.
  template <OptionKind K>
  void bind(typename K::Value& variable, std::string_view name, typename K::Value defaultValue,
            Usage usage, K kind = K());

  // Declares a positional argument whose value the set owns, starting at `defaultValue`: the
  // next positional argument after those declared before it. Returns a handle to the value.
  // Declared positionals are taken in declaration order once the options are scanned; a required
  // one after an optional one, any after a variadic one, or an empty or repeated name is a fault
  // of the program and aborts as a bad option name does.
  template <OptionKind K>
  typename K::Value* declarePositional(std::string_view name, typename K::Value defaultValue,
                                       Usage usage, Presence presence, K kind = K());

  // Declares the last positional argument, which takes every remaining positional argument,
  // each read by the kind and appended to the returned list. Required: at least one.
  template <OptionKind K>
  std::vector<typename K::Value>* declareVariadic(std::string_view name, Usage usage,
                                                  Presence presence, K kind = K());

  // Per-option settings, made after the option is declared and before the first scan. Each
  // aborts, as declaring does, for a name that is not declared.
  //
  // Gives the option `name` a second name; `alias` follows the rules of a declared name.
  // lookup, wasSet and set answer for either name; the listing shows one entry with both.
  void addAlias(std::string_view name, std::string_view alias);
  // What the listing shows for the option's value: "-max N" instead of "-max int".
  void setPlaceholder(std::string_view name, std::string_view placeholder);
  // Lists the option under the heading `group`; groups follow the options in none, in the order
  // their first option was declared.
  void setGroup(std::string_view name, std::string_view group);
  // A scan that ends without the option set fails; set means by this scan's arguments, an
  // earlier scan's, its environment variable or set(), but not by its default.
  void require(std::string_view name);
  // Reads the option from the environment variable `variable` when no scan's arguments gave it,
  // whatever Settings::environmentPrefix derives; an empty `variable`: from none. A variable
  // that holds "=" or a NUL byte is a fault of the program.
  void setEnvironmentVariable(std::string_view name, std::string_view variable);

  // Why `name` cannot be declared (the message declare would write), or nothing if it can.
  std::optional<std::string> checkName(std::string_view name) const;

  // Sets the options met in `args` (the arguments after the program name) in place and stops
  // at the first non-option argument, after "--", at a help request or at the first error.
  // With Settings::optionsAmongPositionals, only "--", a help request or an error stops it.
  // With Settings::optionFiles, "@path" arguments are replaced by the files' arguments first.
  // Then the declared positionals take their arguments, options not given by arguments are
  // read from their environment variables, and required options are checked.
  ScanOutcome scan(ArgList args);

  // The positional arguments that no single declared positional took, in order: all of them
  // when none is declared, else a variadic one's arguments (and none without one). With
  // Settings::optionsAmongPositionals the list is the set's, kept through its next scan, so the
  // set may scan its own tail again. Arguments read from option files live in the set until its
  // next scan.
  ArgList tail() const { return tail_; }

  // Sets the declared option `name` from `text` as scanning "-name=text" would: the same
  // conversion and, on failure, the same error outcome and message. Any other name is an error,
  // never a help request: "flag provided but not defined: -name" for a name that is not
  // declared, and "bad flag name: <quoted name>" for one that no option can have (empty,
  // beginning with "-", holding "=" or a NUL byte).
  ScanOutcome set(std::string_view name, std::string_view text);

  // Whether a scan, the environment or set() has set the option; false for a name not
  // declared. lookup(name)->source tells which.
  bool wasSet(std::string_view name) const;

  // The option called `name`, or nothing.
  std::optional<OptionInfo> lookup(std::string_view name) const;

  // Calls `visitor` with each option in byte order of names.
  template <std::invocable<const OptionInfo&> Visitor>
  void visit(Visitor&& visitor) const {
    for (const Option* option : inNameOrder())
      visitor(info(*option));
  }

  // The declared positional arguments, in order.
  std::vector<PositionalInfo> positionals() const;

  // The settings the set was made with (Settings{} for none).
  const Settings& settings() const;

  // "Usage of <program>:" and one entry per option in byte order of names, each written to
  // `sink` as one piece; or, for a set that uses settings, the settings' listing.
  void writeUsage(TextSink& sink, std::string_view programName) const;

 private:
  class Option;
  template <OptionKind K>
  class OptionFor;
  // What the scan does at the positional argument args[at]: with settings, it may be kept
  // (options among positionals) or replaced by an option file's arguments.
  enum class PositionalStep { endsOptions, collected, replaced, failed };
  struct OptionExtras;
  struct SettingsState;  // defined in settings_state.hpp, private to the library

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
  // Where a new option called `name` goes in the table, which has room for it. Aborts for a name
  // that cannot be declared.
  struct FreeSlot {
    std::uint64_t nameHash;
    std::size_t index;
  };
  FreeSlot freeSlotFor(std::string_view name);
  // The record of an option or a positional, made in the arena and entered nowhere yet.
  template <OptionKind K, typename Storage>
  OptionFor<K>* makeRecord(std::string_view name, Usage usage,
                           const typename K::Value& defaultValue, K&& kind, Storage&& storage);
  void makeRoomForOneMore();
  // Memory for a record of `size` bytes with copies of `texts` behind it; `texts` then views
  // the copies.
  void* placeRecord(OptionTexts& texts, std::size_t size, std::size_t alignment);
  void enter(Option* option, FreeSlot slot) noexcept;
  // Enters a name (the declared one or an alias) of `option` in the table.
  void enterName(FreeSlot slot, std::string_view name, Option* option) noexcept;

  // The slot of the name, or the free slot where it would go.
  std::size_t slotOf(std::string_view name, std::uint64_t nameHash) const;

  // What settings add: made at the first setting used, and living in the arena (settings.cpp).
  SettingsState& settingsState();
  std::string_view copyText(std::string_view text);
  void enterPositional(Option* option, bool required, bool variadic);
  Option& declared(std::string_view name);
  OptionExtras& extrasOf(Option& option);
  // The settings' end of a scan (settings.cpp) and their listing (help.cpp), reached through
  // SettingsState's function pointers.
  static ScanOutcome finishScanWithSettings(OptionSet& options, ArgList positionals);
  static void writeListingWithSettings(const OptionSet& options, TextSink& sink,
                                       std::string_view programName);
  static void writeAfterErrorWithSettings(const OptionSet& options, TextSink& sink,
                                          std::string_view programName);
  static void describeWithSettings(const OptionSet& options, const Option& option,
                                   OptionInfo& info);
  static PositionalStep atPositionalWithSettings(SettingsState& state, ArgList args,
                                                 std::size_t at);
  static ScanOutcome stoppedAtWithSettings(SettingsState& state, ScanOutcome outcome,
                                           const char* argument);
  // Reading the environment (environment.cpp).
  static ScanOutcome readEnvironment(OptionSet& options);
  static std::string variableOf(const OptionSet& options, const Option& option);

  friend int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                            std::string_view programName, TextSink& errors, TextSink& help);

  // The option with `name` as its declared name or an alias.
  const Option* find(std::string_view name) const;
  Option* find(std::string_view name);
  // What the scan does at the positional argument args[at]; see PositionalStep.
  PositionalStep atPositional(ArgList args, std::size_t at);
  // The error that stopped a scan at `argument`, which the settings may place in an option file
  // or turn into a version request.
  ScanOutcome stoppedAt(ScanOutcome outcome, const char* argument) const;
  std::vector<const Option*> inNameOrder() const;
  // Reads `text` into the option: nothing when it took it, else the error outcome.
  static std::optional<ScanOutcome> assignOrRefuse(Option& option, std::string_view text);
  OptionInfo info(const Option& option) const;
  // The default's text as the listing shows it: nothing for a zero default.
  static std::optional<std::string> shownDefault(const Option& option);
  void destroyOptions() noexcept;
  static void destroyChain(Option* first) noexcept;

  detail::Arena arena_;
  // Every name, declared or alias, by its hash: open addressing with linear probing; half full
  // at most.
  struct NameSlot {
    std::uint64_t hash;
    std::string_view name;     // a copy in the arena
    Option* option = nullptr;  // none: the slot is free
  };
  std::span<NameSlot> slots_;
  std::size_t count_ = 0;    // names in the table
  Option* first_ = nullptr;  // the options in declaration order, linked through Option::next
  Option* last_ = nullptr;
  ArgList tail_;
  SettingsState* settings_ = nullptr;  // none until a setting is used
};

// The process-wide option set that the program declares its options in.
OptionSet& commandLine();

// Shows the user what a help or version request or a scanning error calls for, on `errors` (the
// usage listing; the version line; or the error's message line, then the usage listing, or with
// Settings::shortErrors how to get help), and gives the exit status: 0 for a help or version
// request, 2 for an error. Writes nothing and gives 0 for a completed scan.
int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors);

// The same, with the listing for a help request and the version line on `help` instead: a
// program that shows help on standard output passes an FdSink for it.
int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors, TextSink& help);

// ---------------------------------------------------------------------------------------------
// What the templates above need to see: an option's record, and declaring one.

// What per-option settings add to an option or a positional, made at the first one used.
struct OptionSet::OptionExtras {
  // The option's other names, in the order they were added.
  struct Alias {
    std::string_view name;
    Alias* next;
  };
  Alias* firstAlias = nullptr;
  Alias* lastAlias = nullptr;
  std::string_view placeholder;
  std::string_view group;
  std::string_view environmentVariable;  // given by setEnvironmentVariable
  bool noEnvironment = false;            // setEnvironmentVariable gave none
  bool required = false;
  bool variadic = false;
};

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
  std::string_view kindWord;  // shown after the name in the listing
  const KindTraits* traits;
  OptionExtras* extras = nullptr;  // what per-option settings add, if any
  Option* next = nullptr;          // the option declared after this one
  bool defaultIsZero;              // the listing then shows no default
  ValueSource source = ValueSource::defaultValue;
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
    // A value read from a variable gives way as a default does: an earlier scan's variable
    // is not added to by a later scan's arguments.
    const Occurrence occurrence{.first = source == ValueSource::defaultValue ||
                                         source == ValueSource::environment};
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
OptionSet::OptionFor<K>* OptionSet::makeRecord(std::string_view name, Usage usage,
                                               const typename K::Value& defaultValue, K&& kind,
                                               Storage&& storage) {
  const auto defaultText = kind.format(defaultValue);  // a string, or a view of text that lasts
  const bool defaultIsZero = kind.isZero(defaultValue);
  OptionTexts texts{name, usage.text, std::string_view(defaultText)};
  void* memory = placeRecord(texts, sizeof(OptionFor<K>), alignof(OptionFor<K>));
  return ::new (memory)
      OptionFor<K>(texts, defaultIsZero, std::move(kind), std::forward<Storage>(storage));
}

template <OptionKind K, typename Storage>
OptionSet::OptionFor<K>* OptionSet::add(std::string_view name, Usage usage,
                                        const typename K::Value& defaultValue, K&& kind,
                                        Storage&& storage) {
  const FreeSlot slot = freeSlotFor(name);
  auto* option =
      makeRecord(name, usage, defaultValue, std::move(kind), std::forward<Storage>(storage));
  enter(option, slot);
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

namespace detail {

// The kind of a variadic positional: a list of another kind's values, one per argument.
template <OptionKind K>
struct ListOf {
  using Value = std::vector<typename K::Value>;
  static constexpr std::optional<std::string_view> valueWhenAlone = std::nullopt;
  static constexpr bool quotesDefault = false;
  static constexpr ValueMessage badValueMessage = K::badValueMessage;

  explicit ListOf(K elementKind) : element(std::move(elementKind)), name(element.name) {}

  Parsed<Value> parse(std::string_view text) const {
    Parsed<typename K::Value> one = element.parse(text);
    if (!one.ok())
      return Parsed<Value>::failed(one.failure);
    Value list;
    list.push_back(std::move(one.value));
    return {std::move(list), {}};
  }
  // The first argument replaces the default; the others are appended.
  std::string_view assign(Value& list, std::string_view text, Occurrence occurrence) const {
    Parsed<typename K::Value> one = element.parse(text);
    if (!one.ok())
      return one.failure;
    if (occurrence.first)
      list.clear();
    list.push_back(std::move(one.value));
    return {};
  }
  // The elements' text forms, separated by spaces.
  std::string format(const Value& list) const {
    std::string text;
    for (const auto& value : list) {
      if (!text.empty())
        text += ' ';
      text.append(std::string_view(element.format(value)));
    }
    return text;
  }
  bool isZero(const Value& list) const { return list.empty(); }

  K element;
  std::string name;  // the element kind's word
};

}  // namespace detail

template <OptionKind K>
typename K::Value* OptionSet::declarePositional(std::string_view name,
                                                typename K::Value defaultValue, Usage usage,
                                                Presence presence, K kind) {
  auto* positional =
      makeRecord(name, usage, defaultValue, std::move(kind), std::move(defaultValue));
  enterPositional(positional, presence == Presence::required, false);
  return positional->target();
}

template <OptionKind K>
std::vector<typename K::Value>* OptionSet::declareVariadic(std::string_view name, Usage usage,
                                                           Presence presence, K kind) {
  auto* positional = makeRecord(name, usage, {}, detail::ListOf<K>(std::move(kind)),
                                std::vector<typename K::Value>{});
  enterPositional(positional, presence == Presence::required, true);
  return positional->target();
}

}  // namespace quiz
