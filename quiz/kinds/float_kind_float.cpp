// FloatingKind<float>'s conversions, in a file of their own so that only a program using them
// links the standard library's tables for them.
#include "quiz/internal/standard_floating.hpp"
#include "quiz/kinds/float_kind.hpp"

namespace quiz::internal {

Parsed<float> readFloating(std::string_view text, float) {
  return readWithStandardLibrary<float>(text);
}

std::string writeFloating(float value) {
  return writeWithStandardLibrary(value);
}

}  // namespace quiz::internal
