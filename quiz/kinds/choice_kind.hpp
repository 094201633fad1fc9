// One word out of a list given when the option is declared: -color auto|always|never.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/kinds.hpp"

namespace quiz {

// Takes exactly one of its words, compared byte for byte; any other text is refused with the
// reason "must be one of <the words, separated by ", ">". The listing shows the words joined by
// "|" after the option's name. The value is the word itself, and so is its text form.
// A kind with no words, or with a word given twice, is a fault of the program: constructing it
// writes "quiz options: ChoiceKind: no words to choose from" (or `ChoiceKind: word "auto" is
// given twice`) and aborts.
//
//   options.declare("color", "auto", Usage("when to color"), ChoiceKind{"auto", "always",
//   "never"});
class ChoiceKind : public KindDefaults {
 public:
  using Value = std::string;

  ChoiceKind(std::initializer_list<std::string_view> words);
  explicit ChoiceKind(std::span<const std::string_view> words);

  // The words joined by "|": shown after the option's name in the listing.
  std::string name;

  Parsed<std::string> parse(std::string_view text) const;
  std::string_view format(const std::string& value) const { return value; }
  bool isZero(const std::string& value) const { return value.empty(); }
  std::span<const std::string> words() const { return words_; }
  // Where `text` stands among the words, if it is one of them.
  std::optional<std::size_t> position(std::string_view text) const;
  // The reason given for a text that is none of the words.
  std::string_view refusal() const { return refusal_; }

 private:
  std::vector<std::string> words_;
  std::string refusal_;  // the reason for a text that is none of the words
};

static_assert(OptionKind<ChoiceKind>);

}  // namespace quiz
