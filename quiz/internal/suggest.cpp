#include "quiz/internal/suggest.hpp"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "quiz/internal/messages.hpp"
#include "quiz/internal/rules.hpp"

namespace quiz::internal {
namespace {

// One cell of the alignment: `i` bytes of `a` against `j` of `b` (both at least 1), from the row
// before (`previous`), the one before that (`before`) and this row so far (`current`).
std::size_t alignmentCell(std::string_view a, std::string_view b, std::size_t i, std::size_t j,
                          const std::vector<std::size_t>& before,
                          const std::vector<std::size_t>& previous,
                          const std::vector<std::size_t>& current) {
  const std::size_t replaced = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
  std::size_t best = std::min({previous[j] + 1, current[j - 1] + 1, replaced});
  if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
    best = std::min(best, before[j - 2] + 1);
  return best;
}

// The one name that `typed` is a proper beginning of, when there is exactly one (a name listed
// twice is one name).
std::optional<std::string_view> onlyNameBegunBy(std::string_view typed,
                                                std::span<const std::string_view> names) {
  std::optional<std::string_view> found;
  for (std::string_view name : names) {
    if (name.size() <= typed.size() || !name.starts_with(typed) || name == found)
      continue;
    if (found)
      return std::nullopt;
    found = name;
  }
  return found;
}

// How near `name` is to `typed` (fewer is nearer), or nothing when it is not near.
std::optional<std::size_t> rank(std::string_view typed, std::string_view name, std::size_t cutOff,
                                std::optional<std::string_view> begun) {
  if (name == typed)
    return std::nullopt;
  if (name == begun)
    return 1;  // its edit distance is what is left off, which may be beyond the cut-off
  // The length difference alone takes that many edits: skip the alignment when it is too many.
  const std::size_t longer = std::max(typed.size(), name.size());
  if (longer - std::min(typed.size(), name.size()) > cutOff)
    return std::nullopt;
  const std::size_t distance = editDistance(typed, name);
  if (distance > cutOff)
    return std::nullopt;
  return distance;
}

}  // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
  if (a.size() < b.size())
    std::swap(a, b);  // rows as long as the shorter; the distance is symmetric
  std::vector<std::size_t> before(b.size() + 1);
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> current(b.size() + 1);
  std::iota(previous.begin(), previous.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j)
      current[j] = alignmentCell(a, b, i, j, before, previous, current);
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::size_t suggestionCutOff(std::size_t length) {
  if (length <= 1)
    return 0;
  if (length <= 4)
    return 1;
  if (length <= 8)
    return 2;
  return length / 3;
}

std::vector<std::string_view> nearestNames(std::string_view typed,
                                           std::span<const std::string_view> names) {
  if (typed.empty())
    return {};
  const std::size_t cutOff = suggestionCutOff(typed.size());
  const std::optional<std::string_view> begun = onlyNameBegunBy(typed, names);
  std::vector<std::string_view> nearest;
  std::optional<std::size_t> least;
  for (std::string_view name : names) {
    const std::optional<std::size_t> r = rank(typed, name, cutOff, begun);
    if (!r || (least && *r > *least))
      continue;
    if (!least || *r < *least)
      nearest.clear();
    least = r;
    nearest.push_back(name);
  }
  std::sort(nearest.begin(), nearest.end());
  nearest.erase(std::unique(nearest.begin(), nearest.end()), nearest.end());
  return nearest;
}

std::string nameList(std::span<const std::string_view> names, Style style) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0)
      list += i + 1 == names.size() ? " or " : ", ";
    list += shownName(dashesFor(style, names[i]), names[i]);
  }
  return list;
}

std::string didYouMean(std::span<const std::string_view> nearest, Style style) {
  if (nearest.empty())
    return {};
  return "; did you mean " + nameList(nearest, style) + "?";
}

}  // namespace quiz::internal
