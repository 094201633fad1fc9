// Suggestions for an unknown option name: the declared names nearest to what was typed, and the
// "; did you mean ...?" that ends the message. Computed only when an unknown name is met. Private
// to the library.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/settings.hpp"

namespace quiz::internal {

// The fewest edits that turn `a` into `b`, where an edit inserts, deletes or replaces one byte or
// swaps two adjacent bytes, and no byte is edited twice (optimal string alignment). On bytes and
// case-sensitive: a case slip is one edit like any other, because names are case-sensitive and a
// short name's other case is often an unrelated option (-v and -V). Time O(|a|·|b|), space
// O(min(|a|, |b|)).
std::size_t editDistance(std::string_view a, std::string_view b);

// The most edits a declared name may be from a typed name of `length` bytes and still be
// suggested: 0 for one byte (one edit there would make every other one-letter name a
// suggestion), 1 up to 4 bytes, 2 up to 8, then a third of the length.
std::size_t suggestionCutOff(std::size_t length);

// The declared names nearest to `typed`, for "did you mean ...?": `names` are every declared name
// and alias, without dashes. A name is near when it is at most suggestionCutOff(typed.size())
// edits away, or when `typed` is a beginning of it and of no other name (then it ranks as one
// edit). Gives every near name at the least rank, in byte order, each once; never `typed` itself
// (it would have been found), nothing for an empty `typed`.
std::vector<std::string_view> nearestNames(std::string_view typed,
                                           std::span<const std::string_view> names);

// "--quality", "--quality or --quiet", "-a, -b or -c": names with the dashes the style writes
// them with (internal/rules.hpp), as a message lists them.
std::string nameList(std::span<const std::string_view> names, Style style);

// "; did you mean --quality?" with nameList(nearest, style); "" when `nearest` is empty.
std::string didYouMean(std::span<const std::string_view> nearest, Style style);

}  // namespace quiz::internal
