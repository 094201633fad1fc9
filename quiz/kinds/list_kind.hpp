// A repeated option: each occurrence adds to a list of values of another kind (-I a -I b).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/kinds.hpp"
#include "quiz/quote.hpp"

namespace quiz {

// Each occurrence appends the value its element kind reads from the text; the first occurrence
// since the option was declared replaces the default list instead of adding to it. With a
// separator set (splitAt), an occurrence is cut at every separator byte and each piece appends
// one element: -I a,b with splitAt(',') appends "a" and "b". A piece the element kind refuses
// refuses the whole occurrence with the element's reason, and the list stays as it was.
//
// The listing shows the element's word followed by "..." ("-I string...") and the default list
// as the text form: each element's text form, quoted when its kind quotes defaults, separated
// by ", " in brackets: ["a", "b"], [1, 2], []. An empty list is the zero value.
//
//   options.declare("I", {}, Usage("include directory"), ListKind<PathKind>());
template <OptionKind Element>
class ListKind {
 public:
  using Value = std::vector<typename Element::Value>;
  static constexpr std::optional<std::string_view> valueWhenAlone = Element::valueWhenAlone;
  static constexpr bool quotesDefault = false;  // the elements are quoted one by one
  static constexpr ValueMessage badValueMessage = Element::badValueMessage;

  explicit ListKind(Element element = Element())
      : name(std::string(element.name) + "..."), element_(std::move(element)) {}

  // The same list kind, cutting each occurrence at `separator`.
  ListKind splitAt(char separator) const {
    ListKind split = *this;
    split.separator_ = separator;
    return split;
  }

  std::string name;

  // The kind of each element.
  const Element& element() const { return element_; }

  Parsed<Value> parse(std::string_view text) const {
    Parsed<Value> list;
    list.failure = appendPieces(list.value, text);
    return list;
  }

  std::string_view assign(Value& list, std::string_view text, Occurrence occurrence) const {
    Value added;
    if (const std::string_view failure = appendPieces(added, text); !failure.empty())
      return failure;
    if (occurrence.first)
      list.clear();
    list.insert(list.end(), std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
    return {};
  }

  std::string format(const Value& list) const {
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto element = element_.format(list[i]);
      text.append(i == 0 ? "" : ", ");
      if (Element::quotesDefault)
        appendQuoted(text, element);
      else
        text.append(element);
    }
    return text + "]";
  }

  bool isZero(const Value& list) const { return list.empty(); }

  // What the element kind accepts, for shell completion.
  std::span<const std::string> words() const requires requires(const Element& element) {
    element.words();
  }
  { return element_.words(); }
  static constexpr bool valueIsPath = valuesAreFiles<Element>;

 private:
  // Reads each piece of `text` into `list`; the element kind's reason for the first piece it
  // refuses, or nothing.
  std::string_view appendPieces(Value& list, std::string_view text) const {
    while (true) {
      const std::size_t end = separator_ ? text.find(*separator_) : std::string_view::npos;
      Parsed<typename Element::Value> piece = element_.parse(text.substr(0, end));
      if (!piece.ok())
        return piece.failure;
      list.push_back(std::move(piece.value));
      if (end == std::string_view::npos)
        return {};
      text.remove_prefix(end + 1);
    }
  }

  Element element_;
  std::optional<char> separator_;
};

}  // namespace quiz
