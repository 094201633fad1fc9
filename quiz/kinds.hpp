// Value kinds: what an option's value is, how it is read from text and shown as text, and how
// the usage listing and the diagnostics present it. Every option has a kind; the built-in
// kinds below and a program's own kinds go through the same interface, `OptionKind`.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quiz/convert.hpp"

namespace quiz {

// The result of reading a value from text: the value, or why it could not be read.
template <typename T>
struct Parsed {
  T value{};
  // Empty when the text was read; otherwise the reason shown to the user, such as
  // "parse error". It must outlive the option set, so it is usually a string literal.
  std::string_view failure;

  bool ok() const { return failure.empty(); }
  static Parsed failed(std::string_view reason) { return {T{}, reason}; }
};

// Which message reports a value that a kind could not read.
enum class ValueMessage {
  general,  // invalid value "<value>" for flag -<name>: <reason>
  boolean,  // invalid boolean value "<value>" for -<name>: <reason>
};

// Which occurrence of an option a text comes from, for a kind that treats the first one apart
// (a list replaces its default with the first element given, then appends).
struct Occurrence {
  bool first;  // nothing but its default or its environment variable has set the option
};

// What format may give: a string of its own, or a view of text that outlives the call.
template <typename T>
concept FormattedText = std::same_as<T, std::string> || std::same_as<T, std::string_view>;

// What a kind must provide. A kind is a small copyable type; an option keeps its own copy, so a
// kind may carry settings (the words a choice accepts, a unit).
//
//   using Value                         the type of the option's value
//   name                                the kind's word: "int", "string"; shown in the listing
//                                       after the option's name unless the kind stands alone;
//                                       static, or a member for a kind whose word depends on
//                                       its settings
//   valueWhenAlone                      std::nullopt: the option takes a value, from "=value" or
//                                       the next argument; otherwise the text it stands for
//                                       when given alone (a boolean: "true")
//   quotesDefault                       the listing shows the default quoted ("foo") or plain
//   badValueMessage                     the template of the message for a value not read
//   parse(text) -> Parsed<Value>        reads a value
//   format(value) -> std::string        the value's text form, used for defaults and lookups;
//                    or std::string_view  a view only of text that outlives the call (the value
//                                       itself, a literal), never of a temporary
//   isZero(value) -> bool               whether the value is its kind's zero (empty, 0, false),
//                                       in which case the listing shows no default
// and may provide
//   assign(value&, text, Occurrence)    reads text into the existing value, returning the reason
//     -> std::string_view               it was refused or nothing; used instead of parse when
//                                       present, by a kind that reuses the value's storage or
//                                       builds the value up over several occurrences
//   words() -> std::span<const std::string>  every value the kind accepts, when it keeps such a
//                                       list (a choice): offered by shell completion
//   valueIsPath                         static bool: the value names a file, so shell completion
//                                       offers file names for it
//
// A reason a kind gives must outlive the option set: a literal, or text the kind instance owns.
// Neither parse, format nor assign may throw: scan and set pass an exception on unchanged.
template <typename K>
concept OptionKind = std::copy_constructible<K> && std::movable<typename K::Value> &&
    requires(const K& kind, std::string_view text, const typename K::Value& value) {
  { kind.name } -> std::convertible_to<std::string_view>;
  { K::valueWhenAlone } -> std::convertible_to<std::optional<std::string_view>>;
  { K::quotesDefault } -> std::convertible_to<bool>;
  { K::badValueMessage } -> std::convertible_to<ValueMessage>;
  { kind.parse(text) } -> std::same_as<Parsed<typename K::Value>>;
  { kind.format(value) } -> FormattedText;
  { kind.isZero(value) } -> std::same_as<bool>;
};

// Whether the values of kind K name files: its optional valueIsPath, false without one.
template <typename K>
inline constexpr bool valuesAreFiles = requires {
  requires bool(K::valueIsPath);
};

// The usual choices, for a program's own kinds to inherit: the option takes a value, its
// default is listed plain, and a bad value gets the general message.
struct KindDefaults {
  static constexpr std::optional<std::string_view> valueWhenAlone = std::nullopt;
  static constexpr bool quotesDefault = false;
  static constexpr ValueMessage badValueMessage = ValueMessage::general;
};

// Text, taken as it is.
struct StringKind {
  using Value = std::string;
  static constexpr std::string_view name = "string";
  static constexpr std::optional<std::string_view> valueWhenAlone = std::nullopt;
  static constexpr bool quotesDefault = true;
  static constexpr ValueMessage badValueMessage = ValueMessage::general;

  Parsed<std::string> parse(std::string_view text) const { return {std::string(text), {}}; }
  // Scanning one value after another reuses the string's storage.
  std::string_view assign(std::string& value, std::string_view text, Occurrence) const {
    value.assign(text);
    return {};
  }
  // The value is its own text: nothing to copy.
  std::string_view format(const std::string& value) const { return value; }
  bool isZero(const std::string& value) const { return value.empty(); }
};

// A signed 64-bit integer, read by parseInteger (quiz/convert.hpp) and shown in decimal; in
// everything else the usual kind.
struct IntegerKind : KindDefaults {
  using Value = std::int64_t;
  static constexpr std::string_view name = "int";

  Parsed<std::int64_t> parse(std::string_view text) const;
  std::string format(std::int64_t value) const { return formatInteger(value); }
  bool isZero(std::int64_t value) const { return value == 0; }
};

// A truth value: given alone it means true; with "=value" it takes exactly
// 1 t T TRUE true True or 0 f F FALSE false False.
struct BooleanKind {
  using Value = bool;
  static constexpr std::string_view name = "bool";
  static constexpr std::optional<std::string_view> valueWhenAlone = "true";
  static constexpr bool quotesDefault = false;
  static constexpr ValueMessage badValueMessage = ValueMessage::boolean;

  Parsed<bool> parse(std::string_view text) const;
  std::string_view format(bool value) const {
    return value ? std::string_view("true") : std::string_view("false");
  }
  bool isZero(bool value) const { return !value; }
};

static_assert(OptionKind<StringKind>);
static_assert(OptionKind<IntegerKind>);
static_assert(OptionKind<BooleanKind>);

}  // namespace quiz
