// What the configuration unit needs of an option set beyond its interface: its records, and how
// an option's kind decides which TOML values it takes. Private to the unit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quiz/config.hpp"
#include "quiz/internal/option_record.hpp"
#include "quiz/options.hpp"

namespace quiz::internal {

// The set's friend for configuration files.
class ConfigAccess {
 public:
  static OptionRecord* find(OptionSet& options, std::string_view name) {
    return options.find(name);
  }
  static const OptionRecord* find(const OptionSet& options, std::string_view name) {
    return options.find(name);
  }
};

// How an option's values are written in TOML, decided from its kind.
enum class ValueShape {
  boolean,   // a boolean (true, false)
  counting,  // stands alone and counts its occurrences: an integer
  list,      // its word ends in "...": an array
  scalar,    // any other kind that takes a value: a string, or a number given as its text
};

inline ValueShape shapeOf(const OptionRecord& option) {
  if (option.kindWord.ends_with("..."))
    return ValueShape::list;
  if (option.traits->valueWhenAlone.has_value())
    return option.kindWord == "bool" ? ValueShape::boolean : ValueShape::counting;
  return ValueShape::scalar;
}

// Whether a file may name the option: not a request (the version, completion), not one the
// program keeps out.
inline bool isConfigurable(const OptionRecord& option, const ConfigRules& rules) {
  return option.request == ScanOutcome::Kind::completed &&
         !rules.notConfigurable.contains(option.texts.name);
}

}  // namespace quiz::internal
