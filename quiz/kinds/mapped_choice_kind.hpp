// One word out of a list, each standing for a value of any type: an enum, a number, a struct.
#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/kinds.hpp"
#include "quiz/kinds/choice_kind.hpp"

namespace quiz {

// The values a MappedChoiceKind may give: made empty for a refused text, copied from its list,
// and compared to find a value's word.
template <typename T>
concept ChoiceValue =
    std::default_initializable<T> && std::copyable<T> && std::equality_comparable<T>;

// Takes exactly one of its words, as ChoiceKind does (the same reason, the same listing word,
// the same words offered to shell completion and shown in the manual page), and gives the value
// that word stands for.
//
//   enum class Level { low, high };
//   options.option("level", Level::low, Usage("how hard to try"),
//                  MappedChoiceKind<Level>{{"low", Level::low}, {"high", Level::high}});
//
// The text form of a value is its first word; a value that no word stands for has none (an
// empty text, and the listing shows no default for it). Words are checked as ChoiceKind checks
// them: none, or one given twice, is a fault of the program. Two words may stand for one value.
template <ChoiceValue T>
class MappedChoiceKind : public KindDefaults {
 public:
  using Value = T;
  using Choice = std::pair<std::string_view, T>;

  MappedChoiceKind(std::initializer_list<Choice> choices)
      : MappedChoiceKind(std::span<const Choice>(choices.begin(), choices.size())) {}
  explicit MappedChoiceKind(std::span<const Choice> choices) : words_(wordsOf(choices)) {
    name = words_.name;
    values_.reserve(choices.size());
    for (const Choice& choice : choices)
      values_.push_back(choice.second);
  }

  // The words joined by "|": shown after the option's name in the listing.
  std::string name;

  Parsed<T> parse(std::string_view text) const {
    if (const std::optional<std::size_t> at = words_.position(text))
      return {values_[*at], {}};
    return Parsed<T>::failed(words_.refusal());
  }
  std::string_view format(const T& value) const {
    for (std::size_t at = 0; at < values_.size(); ++at) {
      if (values_[at] == value)
        return words_.words()[at];
    }
    return {};
  }
  bool isZero(const T& value) const { return format(value).empty(); }
  std::span<const std::string> words() const { return words_.words(); }

 private:
  static ChoiceKind wordsOf(std::span<const Choice> choices) {
    std::vector<std::string_view> words;
    words.reserve(choices.size());
    for (const Choice& choice : choices)
      words.push_back(choice.first);
    return ChoiceKind(words);
  }

  ChoiceKind words_;
  std::vector<T> values_;
};

}  // namespace quiz
