// Typed command-line options: declaring them, scanning arguments against them, looking them up
// and setting them by name, and the usage listing shown for a help request or a scanning error.
// Settings (quiz/settings.hpp, included by a program that makes them) adapt a set to tools that
// need more than the defaults.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/internal/arena.hpp"
#include "quiz/internal/option_record.hpp"
#include "quiz/kinds.hpp"
#include "quiz/kinds/default_kind.hpp"
#include "quiz/kinds/list_kind.hpp"
#include "quiz/outcome.hpp"
#include "quiz/output.hpp"

namespace quiz {

// Arguments as the process received them: NUL-terminated byte strings of any content.
using ArgList = std::span<const char* const>;

// The arguments after the program name; none when the vector is empty.
ArgList argumentsAfterProgramName(int argc, const char* const* argv);

// An option's one-line usage text. A type of its own, so that it cannot be passed where the
// default belongs, nor the default where it belongs.
struct Usage {
  constexpr explicit Usage(std::string_view usageText) : text(usageText) {}
  std::string_view text;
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
  // The values the kind refuses beyond its grammar, in the words of its refusals: "at least 1,
  // at most 64" for Bounded; empty for a kind without bounds.
  std::string_view bounds;
};

// Whether a declared positional argument must be given.
enum class Presence { required, optional };

// What an option set knows about one declared positional argument.
struct PositionalInfo {
  std::string_view name;  // as shown in the synopsis and the listing: "PATTERN"
  std::string_view kind;  // the kind's word; a variadic one's, the word of each argument's kind
  std::string_view usage;
  bool required = true;
  bool variadic = false;         // takes the positional arguments the others leave
  bool wasSet = false;           // a scan gave it an argument
  std::string_view defaultText;  // the default's text form, taken when it was declared
  bool defaultIsZero = false;    // the listing then shows no default
  bool quotesDefault = false;    // the listing shows the default quoted ("foo")
};

struct Settings;  // quiz/settings.hpp

template <typename T>
class OptionHandle;

namespace internal {
class SetExtension;
class SettingsExtension;
class ConfigAccess;
class CommandForwarding;
}  // namespace internal

// A set of declared options and the arguments its last scan left over. Values live in storage
// the set owns (declare) or in variables the caller owns (bind); handles returned by declare
// stay valid as long as the set, moves included.
//
// Names are checked when declared: a name that is empty, begins with "-", contains "=" or a NUL
// byte, or is declared twice, is a fault of the program, and declaring it writes a message
// naming the option to standard error and aborts, in every build type. checkName() tells
// beforehand, for names that come from data. Declaring "h" or "help" makes it an ordinary
// option; the other of the two still asks for help. The same holds for aliases.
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

  // Declares an option whose value the set owns, starting at `defaultValue`, and returns its
  // handle: the value, and the option's settings made without writing its name again.
  //   int* jobs = set.option("jobs", 4, Usage("parallel jobs")).alias("j").group("Build");
  // The kind is named, given, or picked from the default's type (DefaultKind,
  // quiz/kinds/default_kind.hpp): option<IntegerKind>("n", 1, Usage("count")),
  // option("colour", "red", Usage("paint"), ChoiceKind{...}), option("n", 1, Usage("count")).
  template <OptionKind K>
  OptionHandle<typename K::Value> option(std::string_view name, typename K::Value defaultValue,
                                         Usage usage, K kind = K());
  template <HasDefaultKind T>
  OptionHandle<ValueOfDefaultKind<T>> option(std::string_view name, T defaultValue, Usage usage);

  // Declares an option as option() does, and returns only a pointer to its value.
  template <OptionKind K>
  typename K::Value* declare(std::string_view name, typename K::Value defaultValue, Usage usage,
                             K kind = K());
  template <HasDefaultKind T>
  ValueOfDefaultKind<T>* declare(std::string_view name, T defaultValue, Usage usage);

  // Declares an option whose value lives in `variable`, which must outlive every scan and set;
  // the variable receives `defaultValue` at once. Returns the option's handle. Without a kind,
  // the variable's type picks it: int jobs; bind(jobs, "jobs", 4, Usage("parallel jobs")).
  template <OptionKind K>
  OptionHandle<typename K::Value> bind(typename K::Value& variable, std::string_view name,
                                       typename K::Value defaultValue, Usage usage, K kind = K());
  template <BindsWithDefaultKind T>
  OptionHandle<T> bind(T& variable, std::string_view name, std::type_identity_t<T> defaultValue,
                       Usage usage);

  // Declares a positional argument whose value the set owns, starting at `defaultValue`: the
  // next positional argument after those declared before it. Returns a handle to the value.
  // Declared positionals are taken in declaration order once the options are scanned; those
  // declared after a variadic one take the last arguments (SRC... DEST). A required one after an
  // optional one (before a variadic one), an optional or a second variadic one after a variadic
  // one, or an empty or repeated name is a fault of the program and aborts as a bad option name
  // does.
  template <OptionKind K>
  typename K::Value* declarePositional(std::string_view name, typename K::Value defaultValue,
                                       Usage usage, Presence presence, K kind = K());

  // Declares a positional argument that takes every positional argument left between those
  // declared before it and those declared after it, each read by the kind and appended to the
  // returned list. Required: at least one.
  template <OptionKind K>
  std::vector<typename K::Value>* declareVariadic(std::string_view name, Usage usage,
                                                  Presence presence, K kind = K());

  // Per-option settings, made after the option is declared and before the first scan. Each
  // aborts, as declaring does, for a name that is not declared. An option's handle makes the
  // same settings without the name (OptionHandle below).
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

  // Declares an option that asks the program for something of its own ("--print-config")
  // instead of setting a value; the listing shows it as a switch. Met in a scan, it is kept and
  // the scan reads on, so that the options and the environment hold what a run would use; the
  // scan then ends with ScanOutcome::Kind::requested and the option's name in `message`, however
  // many required options and positionals are missing. A help, version or completion request or
  // an error met before the end ends the scan first; of two such options, the first met wins.
  // A value given to it ("--print-config=x") is an error; set() refuses it, and the environment
  // never sets it. Makes the set one with settings, as any per-option setting does.
  void declareRequest(std::string_view name, Usage usage);

  // Why `name` cannot be declared (the message declare would write), or nothing if it can.
  std::optional<std::string> checkName(std::string_view name) const;

  // Sets the options met in `args` (the arguments after the program name) in place and stops
  // at the first non-option argument, after "--", at a request (help, the version) or at the
  // first error. With Settings::optionsAmongPositionals, only "--", a request or an error stops
  // it. With Settings::optionFiles, "@path" arguments are replaced by the files' arguments first.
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
    for (const internal::OptionRecord* option : inNameOrder())
      visitor(info(*option));
  }

  // The declared positional arguments, in order.
  std::vector<PositionalInfo> positionals() const;

  // The names that ask for help: "h" and "help", less those the program gave to an option.
  std::vector<std::string_view> helpNames() const;

  // The settings the set was made with (Settings{} for none).
  const Settings& settings() const;

  // The usage listing: "Usage of <program>:" and one entry per option in byte order of names,
  // each written to `sink` as one piece; with settings, laid out as they say
  // (docs/settings.md).
  void writeListing(TextSink& sink, std::string_view programName) const;
  // The same; its name since the first release.
  void writeUsage(TextSink& sink, std::string_view programName) const;

 private:
  using OptionRecord = internal::OptionRecord;
  template <OptionKind K>
  using RecordFor = internal::OptionRecordFor<K>;

  // Declaring takes these steps, which leave the set as it was until the last one.
  template <OptionKind K, typename Storage>
  RecordFor<K>* add(std::string_view name, Usage usage, const typename K::Value& defaultValue,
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
  RecordFor<K>* makeRecord(std::string_view name, Usage usage,
                           const typename K::Value& defaultValue, K&& kind, Storage&& storage);
  void makeRoomForOneMore();
  // Memory for a record of `size` bytes with copies of `texts` behind it; `texts` then views
  // the copies.
  void* placeRecord(internal::OptionTexts& texts, std::size_t size, std::size_t alignment);
  void enter(OptionRecord* option, FreeSlot slot);
  // Enters a name (the declared one or an alias) of `option` in the table.
  void enterName(FreeSlot slot, std::string_view name, OptionRecord* option) noexcept;
  // The slot of the name, or the free slot where it would go.
  std::size_t slotOf(std::string_view name, std::uint64_t nameHash) const;
  std::string_view copyText(std::string_view text);
  // Declares an option that asks for `request` when met (the version and completion options, a
  // program's own request); set() refuses it with `refusal`. With `words`, it takes one of them
  // as its value.
  void addRequest(std::string_view name, Usage usage, ScanOutcome::Kind request,
                  std::string_view refusal, std::span<const std::string> words);

  // The per-option settings, for the calls by name and the handles alike.
  void addAliasTo(OptionRecord& option, std::string_view alias);
  void setPlaceholderOf(OptionRecord& option, std::string_view placeholder);
  void setGroupOf(OptionRecord& option, std::string_view group);
  void requireOption(OptionRecord& option);
  void setEnvironmentVariableOf(OptionRecord& option, std::string_view variable);

  // What settings add (settings/): made by the first setting the program uses.
  internal::SettingsExtension& ensureSettings();
  internal::OptionExtras& ensureExtras(OptionRecord& option);
  // The declared option `name`; aborts for a name that is not declared.
  OptionRecord& declared(std::string_view name);
  void enterPositional(OptionRecord& positional, Presence presence, bool variadic);

  // The option with `name` as its declared name or an alias.
  const OptionRecord* find(std::string_view name) const;
  OptionRecord* find(std::string_view name);
  std::vector<const OptionRecord*> inNameOrder() const;
  OptionInfo info(const OptionRecord& option) const;
  void destroyOptions() noexcept;

  internal::Arena arena_;
  // Every name, declared or alias, by its hash: open addressing with linear probing; half full
  // at most.
  struct NameSlot {
    std::uint64_t hash;
    std::string_view name;           // a copy in the arena
    OptionRecord* option = nullptr;  // none: the slot is free
  };
  std::span<NameSlot> slots_;
  std::size_t count_ = 0;  // names in the table
  // The options in declaration order, linked through OptionRecord::next.
  OptionRecord* first_ = nullptr;
  OptionRecord* last_ = nullptr;
  ArgList tail_;
  internal::SetExtension* extension_ = nullptr;  // none until a setting is used

  friend class internal::SettingsExtension;
  template <typename T>
  friend class OptionHandle;
  friend class internal::ConfigAccess;       // configuration files (quiz/config.hpp) set records
  friend class internal::CommandForwarding;  // a command's record of its parent's option
  friend int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                            std::string_view programName, TextSink& errors, TextSink& help);
};

// A declared option: where its value lives, and its per-option settings, each the same as the
// call by name (OptionSet::addAlias and the others) and chainable:
//   auto jobs = set.option("jobs", 4, Usage("parallel jobs")).alias("j").required();
//
// The value stays where it is for as long as the set, moves of the set included, so get(), *
// and -> stay valid as the pointer declare() returns does. The settings are made through the
// set the handle came from: make them before that set is moved (after a move, use the calls by
// name on the set it was moved into).
template <typename T>
class OptionHandle {
 public:
  T* get() const { return value_; }
  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }
  // So that code written for declare() takes a handle where it wants the value's pointer.
  operator T*() const { return value_; }

  // The name the option was declared with.
  std::string_view name() const { return record_->texts.name; }

  // A second name (OptionSet::addAlias).
  OptionHandle alias(std::string_view alias) const {
    set_->addAliasTo(*record_, alias);
    return *this;
  }
  // What the listing shows for the value (OptionSet::setPlaceholder).
  OptionHandle placeholder(std::string_view placeholder) const {
    set_->setPlaceholderOf(*record_, placeholder);
    return *this;
  }
  // The listing's heading for the option (OptionSet::setGroup).
  OptionHandle group(std::string_view group) const {
    set_->setGroupOf(*record_, group);
    return *this;
  }
  // A scan fails unless the option is set (OptionSet::require).
  OptionHandle required() const {
    set_->requireOption(*record_);
    return *this;
  }
  // The variable the option is read from (OptionSet::setEnvironmentVariable).
  OptionHandle environmentVariable(std::string_view variable) const {
    set_->setEnvironmentVariableOf(*record_, variable);
    return *this;
  }

 private:
  friend class OptionSet;
  OptionHandle(T* value, OptionSet* set, internal::OptionRecord* record)
      : value_(value), set_(set), record_(record) {}

  T* value_;
  OptionSet* set_;
  internal::OptionRecord* record_;
};

// The process-wide option set that the program declares its options in.
OptionSet& commandLine();

// Shows the user what a request or a scanning error calls for, on `errors` (the usage listing;
// the version line; or the error's message line, then the usage listing, or with
// Settings::shortErrors how to get help), and gives the exit status: 0 for a help or version
// request, 2 for an error. Writes nothing and gives 0 for a completed scan.
int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors);

// The same, with the listing for a help request and the version line on `help` instead: a
// program that shows help on standard output passes an FdSink for it.
int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors, TextSink& help);

// ---------------------------------------------------------------------------------------------
// What the templates above need: declaring makes an option's record (internal/option_record.hpp).

template <OptionKind K, typename Storage>
OptionSet::RecordFor<K>* OptionSet::makeRecord(std::string_view name, Usage usage,
                                               const typename K::Value& defaultValue, K&& kind,
                                               Storage&& storage) {
  const auto defaultText = kind.format(defaultValue);  // a string, or a view of text that lasts
  const bool defaultIsZero = kind.isZero(defaultValue);
  internal::OptionTexts texts{name, usage.text, std::string_view(defaultText)};
  void* memory = placeRecord(texts, sizeof(RecordFor<K>), alignof(RecordFor<K>));
  return ::new (memory)
      RecordFor<K>(texts, defaultIsZero, std::move(kind), std::forward<Storage>(storage));
}

template <OptionKind K, typename Storage>
OptionSet::RecordFor<K>* OptionSet::add(std::string_view name, Usage usage,
                                        const typename K::Value& defaultValue, K&& kind,
                                        Storage&& storage) {
  const FreeSlot slot = freeSlotFor(name);
  auto* option =
      makeRecord(name, usage, defaultValue, std::move(kind), std::forward<Storage>(storage));
  enter(option, slot);
  return option;
}

template <OptionKind K>
OptionHandle<typename K::Value> OptionSet::option(std::string_view name,
                                                  typename K::Value defaultValue, Usage usage,
                                                  K kind) {
  // The default is read (for its text form) before it is moved into the option.
  auto* option = add(name, usage, defaultValue, std::move(kind), std::move(defaultValue));
  return {option->target(), this, option};
}

template <HasDefaultKind T>
OptionHandle<ValueOfDefaultKind<T>> OptionSet::option(std::string_view name, T defaultValue,
                                                      Usage usage) {
  return option<DefaultKind<T>>(name, std::move(defaultValue), usage);
}

template <OptionKind K>
typename K::Value* OptionSet::declare(std::string_view name, typename K::Value defaultValue,
                                      Usage usage, K kind) {
  return add(name, usage, defaultValue, std::move(kind), std::move(defaultValue))->target();
}

template <HasDefaultKind T>
ValueOfDefaultKind<T>* OptionSet::declare(std::string_view name, T defaultValue, Usage usage) {
  return declare<DefaultKind<T>>(name, std::move(defaultValue), usage);
}

template <OptionKind K>
OptionHandle<typename K::Value> OptionSet::bind(typename K::Value& variable, std::string_view name,
                                                typename K::Value defaultValue, Usage usage,
                                                K kind) {
  auto* option = add(name, usage, defaultValue, std::move(kind), &variable);
  variable = std::move(defaultValue);
  return {&variable, this, option};
}

template <BindsWithDefaultKind T>
OptionHandle<T> OptionSet::bind(T& variable, std::string_view name,
                                std::type_identity_t<T> defaultValue, Usage usage) {
  return bind<DefaultKind<T>>(variable, name, std::move(defaultValue), usage);
}

template <OptionKind K>
typename K::Value* OptionSet::declarePositional(std::string_view name,
                                                typename K::Value defaultValue, Usage usage,
                                                Presence presence, K kind) {
  auto* positional =
      makeRecord(name, usage, defaultValue, std::move(kind), std::move(defaultValue));
  enterPositional(*positional, presence, false);
  return positional->target();
}

// A variadic positional is a list, shown by the word of its arguments' kind.
template <OptionKind K>
std::vector<typename K::Value>* OptionSet::declareVariadic(std::string_view name, Usage usage,
                                                           Presence presence, K kind) {
  auto* positional =
      makeRecord(name, usage, {}, ListKind<K>(std::move(kind)), std::vector<typename K::Value>{});
  positional->kindWord = positional->kind().element().name;
  enterPositional(*positional, presence, true);
  return positional->target();
}

}  // namespace quiz
