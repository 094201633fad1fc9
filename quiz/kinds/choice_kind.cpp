/*
 * Accepts a text only when it equals one of a fixed list of words. The constructor checks the list
 * and builds the listing name and the refusal once, leaving parse just a search through position.
 */
#include "quiz/kinds/choice_kind.hpp"

#include "quiz/internal/messages.hpp"

namespace quiz {

ChoiceKind::ChoiceKind(std::initializer_list<std::string_view> words)
    : ChoiceKind(std::span<const std::string_view>(words.begin(), words.size())) {}

// Words are copied, so the caller's views need not outlive the call. From "auto" and "never",
// `name` becomes "auto|never" and the refusal "must be one of auto, never".
ChoiceKind::ChoiceKind(std::span<const std::string_view> words)
    : words_(words.begin(), words.end()), refusal_("must be one of ") {
  if (words.empty())
    internal::refuseAsProgramFault("ChoiceKind: no words to choose from");
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Comparing with earlier words only tests each pair once.
    for (std::size_t earlier = 0; earlier < i; ++earlier) {
      if (words[earlier] == words[i])
        internal::refuseAsProgramFault("ChoiceKind: word", words[i], "is given twice");
    }
    name.append(i == 0 ? "" : "|").append(words[i]);
    refusal_.append(i == 0 ? "" : ", ").append(words[i]);
  }
}

std::optional<std::size_t> ChoiceKind::position(std::string_view text) const {
  for (std::size_t at = 0; at < words_.size(); ++at) {
    if (words_[at] == text)
      return at;
  }
  return std::nullopt;
}

Parsed<std::string> ChoiceKind::parse(std::string_view text) const {
  if (const std::optional<std::size_t> at = position(text))
    return {words_[*at], {}};
  return Parsed<std::string>::failed(refusal_);
}

}  // namespace quiz
