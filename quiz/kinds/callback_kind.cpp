/*
 * Puts occurrences to the program's handler and turns its answers into the refusals the kinds
 * return. An empty view means accepted throughout. nextCount only computes, so that assign in the
 * header can check the new count before notify runs the handler.
 */
#include "quiz/kinds/callback_kind.hpp"

#include <limits>

#include "quiz/convert.hpp"

namespace quiz {
namespace {

// Asks the handler about `text`: the reason it refused it, kept in `refusal`, or nothing.
std::string_view handle(const OccurrenceHandler& handler, std::string_view text,
                        std::string& refusal) {
  if (!handler)
    return {};
  std::optional<std::string> reason = handler(text);
  if (!reason)
    return {};
  // An empty reason needs a word of its own, or callers would take it for acceptance. The returned
  // view points into `refusal`, so the next refusal overwrites it.
  refusal = reason->empty() ? std::string("refused") : *std::move(reason);
  return refusal;
}

}  // namespace

Parsed<std::string> CallbackKind::parse(std::string_view text) const {
  if (const std::string_view failure = handle(handler_, text, refusal_); !failure.empty())
    return Parsed<std::string>::failed(failure);
  return {std::string(text), {}};
}

Parsed<std::int64_t> CallbackSwitchKind::nextCount(std::int64_t count, std::string_view text) {
  const Converted<bool> truth = parseBoolean(text);
  if (!truth.ok())
    return Parsed<std::int64_t>::failed(reasonText(*truth.failure));
  // An unchanged count is how assign recognises a false text and skips the handler.
  if (!truth.value)
    return {count, {}};
  if (count == std::numeric_limits<std::int64_t>::max())
    return Parsed<std::int64_t>::failed("value out of range");
  return {count + 1, {}};
}

std::string_view CallbackSwitchKind::notify(std::string_view text) const {
  return handle(handler_, text, refusal_);
}

std::string CallbackSwitchKind::format(std::int64_t count) const {
  return formatInteger(count);
}

}  // namespace quiz
