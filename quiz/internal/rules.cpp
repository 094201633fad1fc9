/*
 * Builds names and forms from option and positional records as new strings or lists, with no state
 * kept between calls.
 */
#include "quiz/internal/rules.hpp"

#include <algorithm>

namespace quiz::internal {

std::vector<std::string_view> namesInEntryOrder(const OptionInfo& option) {
  std::vector<std::string_view> names = option.aliases;
  names.push_back(option.name);
  // Length decides before bytes do: "quiet", "s" and "q" come out as q, s, quiet.
  std::sort(names.begin(), names.end(), [](std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return names;
}

std::string positionalHead(const PositionalInfo& positional) {
  std::string head(positional.name);
  if (positional.variadic)
    head += "...";
  return head;
}

std::string positionalForm(const PositionalInfo& positional) {
  const std::string head = positionalHead(positional);
  return positional.required ? head : "[" + head + "]";
}

std::string asciiUpperCase(std::string_view text) {
  std::string upper(text);
  for (char& byte : upper) {
    // A plain range test ignores the locale and leaves the bytes of UTF-8 characters alone.
    if (byte >= 'a' && byte <= 'z')
      byte = static_cast<char>(byte - 'a' + 'A');
  }
  return upper;
}

std::string derivedVariable(std::string_view prefix, std::string_view name) {
  std::string variable(prefix);
  variable.append(asciiUpperCase(name));
  // Starting past the prefix keeps it exactly as given: "my-" and "max-count" give my-MAX_COUNT.
  std::replace_if(
      variable.begin() + static_cast<std::ptrdiff_t>(prefix.size()), variable.end(),
      [](char byte) { return byte == '-' || byte == '.'; }, '_');
  return variable;
}

}  // namespace quiz::internal

namespace quiz {

std::vector<std::string_view> OptionSet::helpNames() const {
  std::vector<std::string_view> names;
  for (const std::string_view name : internal::kHelpNames) {
    // A declared option takes the name over: with "h" declared only "help" remains, with both the
    // list is empty.
    if (find(name) == nullptr)
      names.push_back(name);
  }
  return names;
}

}  // namespace quiz
