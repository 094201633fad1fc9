// Reading TOML text into a set's options: the only unit that parses TOML (toml++, as
// quiz/config/toml.hpp compiles it).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/config.hpp"
#include "quiz/config/config_access.hpp"
#include "quiz/config/config_parts.hpp"
#include "quiz/config/toml.hpp"
#include "quiz/internal/messages.hpp"
#include "quiz/internal/suggest.hpp"
#include "quiz/internal/utf8.hpp"
#include "quiz/quote.hpp"

namespace quiz::internal {
namespace {

// A counting option takes at most this many occurrences from one integer: more is surely a
// mistake, and each one is a call to its kind.
constexpr std::int64_t kMostCounted = 1000;

// The set a table's keys go to: the file's own, or a command's; with how a message shows the
// command's table before a key ("remote.add.").
struct Scope {
  OptionSet* options;
  Command* command;
  std::string shownPath;
};

// One key that names no table of options, with where it was written.
struct Entry {
  std::string name;          // the option's name as the keys spell it: "output.quality"
  std::string shownKey;      // the key as a message shows it
  toml::source_position at;  // the key's place
  const toml::node* value;
  const Scope* scope;
};

bool isBareKey(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

std::string shownKeyPart(std::string_view key) {
  return isBareKey(key) ? std::string(key) : quote(key);
}

// An option's name as the dotted key that names it: output.quality.
std::string shownDotted(std::string_view name) {
  std::string shown;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t dot = std::min(name.find('.', start), name.size());
    shown.append(start == 0 ? "" : ".").append(shownKeyPart(name.substr(start, dot - start)));
    start = dot + 1;
  }
  return shown;
}

// "a string", "an array": what a message calls a TOML value's type.
std::string_view typeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a float";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::table:
      return "a table";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    default:
      return "a date-time";
  }
}

// What a message says an option of each shape takes.
std::string_view takes(ValueShape shape) {
  switch (shape) {
    case ValueShape::boolean:
      return "a boolean or a string";
    case ValueShape::counting:
      return "an integer, a boolean, a string or an array of booleans";
    case ValueShape::list:
      return "an array, a string or a number";
    default:
      return "a string or a number";
  }
}

// The text a scalar value gives an option's kind: a string as it is, a number in its shortest
// decimal form, a boolean as true or false. Nothing for any other value.
std::optional<std::string> scalarText(const toml::node& node) {
  if (const auto* text = node.as_string())
    return text->get();
  if (const auto* integer = node.as_integer())
    return std::to_string(integer->get());
  if (const auto* number = node.as_floating_point()) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number->get());
    return std::string(buffer, written.ptr);
  }
  if (const auto* truth = node.as_boolean())
    return std::string(truth->get() ? "true" : "false");
  return std::nullopt;
}

// toml++'s description of a syntax error quotes what it met, which may be a line feed or any
// other byte: those are written as the quoted form writes them, so that the message stays one
// line of visible text.
std::string visible(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    const Decoded decoded = decodeUtf8(text);
    const std::string_view character = text.substr(0, decoded.length);
    if (decoded.valid && !isControlCharacter(decoded.codePoint)) {
      shown.append(character);
    } else {
      const std::string quoted = quote(character);
      shown.append(quoted, 1, quoted.size() - 2);
    }
    text.remove_prefix(decoded.length);
  }
  return shown;
}

// <file>:<line>:<column>: <message>
ScanOutcome placedError(std::string_view file, const toml::source_position& at,
                        std::string_view message) {
  return errorOutcome(std::string(file)
                          .append(":")
                          .append(std::to_string(at.line))
                          .append(":")
                          .append(std::to_string(at.column))
                          .append(": ")
                          .append(message));
}

// Reads one file's entries into the options they name.
class ConfigReader {
 public:
  ConfigReader(std::string_view shownName, const ConfigRules& rules, const CommandTables* tables)
      : shownName_(shownName), rules_(rules), tables_(tables) {}

  ScanOutcome read(const toml::table& root, OptionSet& options, Command* command) {
    std::vector<Entry> entries;
    collect(root, scopes_.emplace_back(Scope{&options, command, ""}), "", "", entries);
    // A table's keys come in byte order; the file's order makes the first error reported the
    // first one written.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return std::pair(a.at.line, a.at.column) < std::pair(b.at.line, b.at.column);
    });
    for (const Entry& entry : entries) {
      if (ScanOutcome outcome = apply(entry); !outcome.completed())
        return outcome;
    }
    return {};
  }

 private:
  // A table whose path names no option groups options whose names begin with its path and a
  // dot: [output] quality = 1 sets "output.quality". In a tree, a table at a command's level
  // that names a command below it hands its keys to that command's set instead, and one that
  // names neither a command nor a group is an unknown key.
  void collect(const toml::table& table, const Scope& scope, const std::string& prefix,
               const std::string& shownPrefix, std::vector<Entry>& entries) {
    for (const auto& [key, value] : table) {
      std::string name = prefix + std::string(key.str());
      std::string shown = shownPrefix + shownKeyPart(key.str());
      const auto* inner = value.as_table();
      if (inner != nullptr && option(scope, name) == nullptr) {
        if (Command* below = commandBelow(scope, prefix, key.str())) {
          const Scope& named =
              scopes_.emplace_back(Scope{&tables_->optionsOf(*below), below, shown + "."});
          collect(*inner, named, "", named.shownPath, entries);
          continue;
        }
        if (!inner->empty() && (tables_ == nullptr || groupsOptions(scope, name + "."))) {
          collect(*inner, scope, name + ".", shown + ".", entries);
          continue;
        }
      }
      entries.push_back(
          Entry{std::move(name), std::move(shown), key.source().begin, &value, &scope});
    }
  }

  Command* commandBelow(const Scope& scope, const std::string& prefix, std::string_view key) const {
    if (tables_ == nullptr || !prefix.empty() || scope.command == nullptr)
      return nullptr;
    return tables_->below(*scope.command, key);
  }

  // Whether some option of the scope's set has a name that begins with `prefix`.
  bool groupsOptions(const Scope& scope, std::string_view prefix) const {
    bool found = false;
    scope.options->visit([&](const OptionInfo& info) {
      found = found || (info.name.starts_with(prefix) && option(scope, info.name) != nullptr);
    });
    return found;
  }

  // The option a key names, if a file may set it: in a tree, only a set's own options, since a
  // parent's option is set in the parent's table.
  OptionRecord* option(const Scope& scope, std::string_view name) const {
    const auto extra = rules_.extraKeys.find(name);
    OptionRecord* record =
        ConfigAccess::find(*scope.options, extra != rules_.extraKeys.end() ? extra->second : name);
    if (record == nullptr || !isConfigurable(*record, rules_))
      return nullptr;
    return tables_ == nullptr || tables_->isOwn(*record) ? record : nullptr;
  }

  ScanOutcome apply(const Entry& entry) {
    OptionRecord* const record = option(*entry.scope, entry.name);
    if (record == nullptr)
      return unknownKey(entry);
    if (!setHere_.insert(record).second)
      return placed(entry.at, std::string("key ")
                                  .append(entry.shownKey)
                                  .append(" sets option ")
                                  .append(record->texts.name)
                                  .append(" again"));
    // What the environment, the arguments or the program set stays.
    if (record->source != ValueSource::defaultValue && record->source != ValueSource::configFile)
      return {};
    return assign(*record, entry);
  }

  // Gives the option the entry's value as its occurrences, in order; the first replaces what
  // the option held, as a first occurrence on the command line replaces a default.
  ScanOutcome assign(OptionRecord& record, const Entry& entry) {
    const ValueShape shape = shapeOf(record);
    const toml::node& value = *entry.value;
    std::vector<std::pair<std::string, const toml::node*>> occurrences;
    // A count refused is shown as the count the file gave, not as the occurrence it stands for.
    std::optional<std::string> count;
    if (const auto* array = value.as_array()) {
      if (shape != ValueShape::list && shape != ValueShape::counting)
        return wrongType(entry, value, shape);
      for (const toml::node& element : *array) {
        if (!takesScalar(record, element))
          return wrongElement(entry, element, record);
        occurrences.emplace_back(*scalarText(element), &element);
      }
    } else if (shape == ValueShape::counting && value.is_integer()) {
      const std::int64_t times = value.as_integer()->get();
      count = std::to_string(times);
      if (times < 0 || times > kMostCounted)
        return refused(entry, value, ValueMessage::general, *count, "value out of range");
      occurrences.assign(static_cast<std::size_t>(times),
                         {std::string(*record.traits->valueWhenAlone), &value});
    } else {
      if (!takesScalar(record, value))
        return wrongType(entry, value, shape);
      occurrences.emplace_back(*scalarText(value), &value);
    }

    const ValueSource overridden = std::exchange(record.source, ValueSource::defaultValue);
    for (const auto& [text, node] : occurrences) {
      if (std::string_view failure = record.assign(text); !failure.empty()) {
        if (record.source == ValueSource::defaultValue)
          record.source = overridden;
        // A kind reads a whole number that it cannot hold as a malformed text: a negative one
        // for an unsigned kind. Given as a TOML integer, it is the range that refuses it.
        if (node->is_integer() && failure == "parse error")
          failure = "value out of range";
        if (count)
          return refused(entry, *node, ValueMessage::general, *count, failure);
        return refused(entry, *node, record.traits->badValueMessage, text, failure);
      }
      // Later occurrences add to the first, as set() adds to what it set.
      record.source = ValueSource::program;
    }
    record.source = ValueSource::configFile;
    return {};
  }

  // Whether a scalar value (or an array's element) fits the option: a boolean only one that
  // stands alone, a number only one that takes a value. (A counting option's integer is a
  // count, taken before this.)
  static bool takesScalar(const OptionRecord& record, const toml::node& value) {
    if (value.is_string())
      return true;
    const bool standsAlone = record.traits->valueWhenAlone.has_value();
    if (value.is_boolean())
      return standsAlone;
    return (value.is_integer() || value.is_floating_point()) && !standsAlone;
  }

  ScanOutcome unknownKey(const Entry& entry) const {
    const Scope& scope = *entry.scope;
    if (tables_ != nullptr && scope.command != nullptr &&
        tables_->below(*scope.command, entry.name) != nullptr)
      return placed(entry.at, std::string("key ")
                                  .append(entry.shownKey)
                                  .append(" names a command: its options go in a table"));
    std::vector<std::string> names;
    scope.options->visit([&](const OptionInfo& info) {
      if (option(scope, info.name) == nullptr)
        return;
      names.emplace_back(info.name);
      names.insert(names.end(), info.aliases.begin(), info.aliases.end());
    });
    for (const auto& [key, name] : rules_.extraKeys) {
      if (tables_ == nullptr || option(scope, key) != nullptr)
        names.push_back(key);
    }
    if (tables_ != nullptr && scope.command != nullptr)
      tables_->namesBelow(*scope.command, names);
    const std::vector<std::string_view> views(names.begin(), names.end());
    std::string message = std::string("unknown key ").append(entry.shownKey);
    const std::vector<std::string_view> nearest = nearestNames(entry.name, views);
    for (std::size_t i = 0; i < nearest.size(); ++i) {
      message.append(i == 0 ? "; did you mean " : i + 1 == nearest.size() ? " or " : ", ");
      message.append(scope.shownPath).append(shownDotted(nearest[i]));
    }
    if (!nearest.empty())
      message.append("?");
    return placed(entry.at, message);
  }

  ScanOutcome wrongType(const Entry& entry, const toml::node& value, ValueShape shape) const {
    return placed(value.source().begin, std::string("key ")
                                            .append(entry.shownKey)
                                            .append(" takes ")
                                            .append(takes(shape))
                                            .append(", not ")
                                            .append(typeName(value)));
  }

  ScanOutcome wrongElement(const Entry& entry, const toml::node& element,
                           const OptionRecord& record) const {
    const bool standsAlone = record.traits->valueWhenAlone.has_value();
    return placed(element.source().begin,
                  std::string("key ")
                      .append(entry.shownKey)
                      .append(standsAlone ? " takes booleans or strings in its array, not "
                                          : " takes strings or numbers in its array, not ")
                      .append(typeName(element)));
  }

  ScanOutcome refused(const Entry& entry, const toml::node& value, ValueMessage wording,
                      std::string_view text, std::string_view reason) const {
    std::string message = refusedValueOpening(wording, text);
    message.append("key ").append(entry.shownKey).append(": ").append(reason);
    return placed(value.source().begin, message);
  }

  ScanOutcome placed(const toml::source_position& at, std::string_view message) const {
    return placedError(shownName_, at, message);
  }

  std::string_view shownName_;
  const ConfigRules& rules_;
  const CommandTables* tables_;            // null for a set without commands
  std::deque<Scope> scopes_;               // the sets the file's tables reach; entries point here
  std::set<const OptionRecord*> setHere_;  // the options this file has named
};

}  // namespace

ScanOutcome readConfigInto(OptionSet& options, Command* root, const CommandTables* tables,
                           std::string_view text, std::string_view shownName,
                           const ConfigRules& rules) {
  toml::parse_result parsed = toml::parse(text, shownName);
  if (!parsed)
    return placedError(shownName, parsed.error().source().begin,
                       visible(parsed.error().description()));
  return ConfigReader(shownName, rules, tables).read(parsed.table(), options, root);
}

}  // namespace quiz::internal

namespace quiz {

ScanOutcome readConfigText(OptionSet& options, std::string_view text, std::string_view shownName,
                           const ConfigRules& rules) {
  return internal::readConfigInto(options, nullptr, nullptr, text, shownName, rules);
}

}  // namespace quiz
