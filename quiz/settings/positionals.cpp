// Declared positional arguments: the order they may be declared in, and what the set tells of
// them.
#include <string>
#include <string_view>
#include <vector>

#include "quiz/internal/messages.hpp"
#include "quiz/quote.hpp"
#include "quiz/settings/settings_extension.hpp"

namespace quiz::internal {
// Builds and reads the singly linked list of declared positionals, which runs in declaration order
// through OptionRecord::next. A new record is checked against those already linked and joins only
// if it passes, so code that walks the list can rely on the order rules. The extension's
// destructor walks the same list to destroy the records.
void SettingsExtension::enterPositional(OptionRecord& positional) {
  const std::string_view name = positional.texts.name;
  if (name.empty())
    refuseAsProgramFault("a positional argument needs a name");
  // OptionSet::enterPositional makes the extras and fills in required and variadic before it calls
  // this, so the pointer is not null.
  const OptionExtras& extras = *positional.extras;
  bool afterVariadic = false;
  bool afterOptional = false;
  for (const OptionRecord* before = firstPositional_; before != nullptr; before = before->next) {
    // Only positionals are compared; an option of the same name goes unnoticed here.
    if (before->texts.name == name)
      refuseAsProgramFault("positional argument", name, "is declared twice");
    afterVariadic = afterVariadic || before->extras->variadic;
    afterOptional = afterOptional || !before->extras->required;
  }
  if (afterVariadic) {
    // Those after the variadic one take the last arguments. Were one optional, or variadic too,
    // no one could tell which of the middle arguments it takes.
    if (extras.variadic)
      refuseAsProgramFault("variadic positional argument", name, "follows another variadic one");
    if (!extras.required)
      refuseAsProgramFault("optional positional argument", name, "follows the variadic one");
  } else if (extras.required && afterOptional) {
    // No variadic one came before. After an optional variadic "files", a required "target" is
    // accepted instead, since it takes the last argument.
    refuseAsProgramFault("required positional argument", name, "follows an optional one");
  }
  if (extras.required)
    ++requiredPositionals_;
  (lastPositional_ != nullptr ? lastPositional_->next : firstPositional_) = &positional;
  // Moved last, because the link above must still go through the old tail.
  lastPositional_ = &positional;
}

std::vector<PositionalInfo> SettingsExtension::positionals() const {
  std::vector<PositionalInfo> infos;
  for (const OptionRecord* positional = firstPositional_; positional != nullptr;
       positional = positional->next) {
    // wasSet reflects the record at the time of the call, so a list taken before a scan does not
    // show what that scan assigned.
    infos.push_back({.name = positional->texts.name,
                     .kind = positional->kindWord,
                     .usage = positional->texts.usage,
                     .required = positional->extras->required,
                     .variadic = positional->extras->variadic,
                     .wasSet = positional->source != ValueSource::defaultValue,
                     .defaultText = positional->texts.defaultText,
                     .defaultIsZero = positional->defaultIsZero,
                     .quotesDefault = positional->traits->quotesDefault});
  }
  return infos;
}

}  // namespace quiz::internal
