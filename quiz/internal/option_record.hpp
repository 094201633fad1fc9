// The record an option set keeps for each option and declared positional. Not part of the
// library's interface: it is in a header only because declaring is a template.
#pragma once

#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "quiz/kinds.hpp"
#include "quiz/outcome.hpp"

namespace quiz::internal {

// The texts an option keeps: copies in the arena, right after the option's record.
struct OptionTexts {
  std::string_view name;
  std::string_view usage;
  std::string_view defaultText;  // the default's text form, taken when it was declared
};

// What per-option settings add to a record (quiz/settings/settings_extension.hpp).
struct OptionExtras;
class OptionRecord;

// What the set keeps of a kind besides its word and its values: one per kind type.
struct KindTraits {
  std::optional<std::string_view> valueWhenAlone;
  bool quotesDefault;
  ValueMessage badValueMessage;
  bool valueIsPath;
  // The kind's bounds in words ("at least 1, at most 64"); null for a kind without any, which
  // then carries no code for them.
  std::string_view (*bounds)(const OptionRecord& option);
};

// One declared option: what the listing and lookups show of it and, in OptionRecordFor<K>, where
// its value lives and how text becomes that value. Made in the arena and destroyed by the set.
class OptionRecord {
 public:
  OptionRecord(const OptionTexts& copiedTexts, bool isZero, const KindTraits& kindTraits)
      : texts(copiedTexts), traits(&kindTraits), defaultIsZero(isZero) {}
  OptionRecord(const OptionRecord&) = delete;
  OptionRecord& operator=(const OptionRecord&) = delete;
  virtual ~OptionRecord() = default;

  // Reads `text` into the value: empty on success, else the kind's reason.
  virtual std::string_view assign(std::string_view text) = 0;
  virtual std::string valueText() const = 0;
  virtual std::span<const std::string> words() const = 0;

  OptionTexts texts;
  std::string_view kindWord;  // shown after the name in the listing
  const KindTraits* traits;
  OptionExtras* extras = nullptr;  // what per-option settings add, if any
  OptionRecord* next = nullptr;    // the option declared after this one
  bool defaultIsZero;              // the listing then shows no default
  ValueSource source = ValueSource::defaultValue;
  // What meeting the option in a scan asks for instead of setting a value: completed for an
  // ordinary option, versionRequested for the version option.
  ScanOutcome::Kind request = ScanOutcome::Kind::completed;
};

template <OptionKind K>
class OptionRecordFor final : public OptionRecord {
 public:
  using Value = typename K::Value;

  // A value the option owns, starting at `initial`.
  OptionRecordFor(const OptionTexts& copiedTexts, bool isZero, K kind, Value&& initial)
      : OptionRecord(copiedTexts, isZero, kTraits),
        kind_(std::move(kind)),
        owned_(std::move(initial)),
        target_(&*owned_) {
    kindWord = kind_.name;
  }
  // The caller's variable.
  OptionRecordFor(const OptionTexts& copiedTexts, bool isZero, K kind, Value* variable)
      : OptionRecord(copiedTexts, isZero, kTraits), kind_(std::move(kind)), target_(variable) {
    kindWord = kind_.name;
  }

  Value* target() const { return target_; }
  const K& kind() const { return kind_; }

  std::string_view assign(std::string_view text) override {
    // A value read from a variable or a configuration file gives way as a default does: a
    // later scan's arguments replace it rather than add to it.
    const Occurrence occurrence{.first = source == ValueSource::defaultValue ||
                                         source == ValueSource::environment ||
                                         source == ValueSource::configFile};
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
  static std::string_view boundsOf(const OptionRecord& option) {
    return static_cast<const OptionRecordFor&>(option).kind_.bounds();
  }

  static constexpr auto boundsFunction() {
    std::string_view (*bounds)(const OptionRecord&) = nullptr;
    if constexpr (requires(const K& kind) {
                    { kind.bounds() } -> std::convertible_to<std::string_view>;
                  })
      bounds = &boundsOf;
    return bounds;
  }

  static inline const KindTraits kTraits{K::valueWhenAlone, K::quotesDefault, K::badValueMessage,
                                         valuesAreFiles<K>, boundsFunction()};

  K kind_;
  std::optional<Value> owned_;
  Value* target_;
};

}  // namespace quiz::internal
