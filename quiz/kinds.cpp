/*
 * Turns the converters' results into the Parsed form kinds return, a failure becoming its reason
 * text.
 */
#include "quiz/kinds.hpp"

#include "quiz/convert.hpp"

namespace quiz {

Parsed<std::int64_t> IntegerKind::parse(std::string_view text) const {
  const Converted<std::int64_t> number = parseInteger(text);
  if (!number.ok())
    return Parsed<std::int64_t>::failed(reasonText(*number.failure));
  return {number.value, {}};
}

Parsed<bool> BooleanKind::parse(std::string_view text) const {
  const Converted<bool> truth = parseBoolean(text);
  if (!truth.ok())
    return Parsed<bool>::failed(reasonText(*truth.failure));
  // The empty reason is what marks success, so a false value still counts as read.
  return {truth.value, {}};
}

}  // namespace quiz
