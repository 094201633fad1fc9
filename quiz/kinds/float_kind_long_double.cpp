// FloatingKind<long double>'s conversions, in a file of their own so that only a program using them
// links the standard library's tables for them.
#include "quiz/internal/standard_floating.hpp"
#include "quiz/kinds/float_kind.hpp"

namespace quiz::internal {

Parsed<long double> readFloating(std::string_view text, long double) {
  return readWithStandardLibrary<long double>(text);
}

std::string writeFloating(long double value) {
  return writeWithStandardLibrary(value);
}

}  // namespace quiz::internal
