// The spelling rule for the names options are declared with. Private to the library.
#pragma once

#include <string>
#include <string_view>

namespace quiz::internal {

// What can be wrong with a name an option is declared with.
enum class NameProblem { none, empty, leadingDash, equalsSign, nulByte, declaredTwice };

// The one spelling rule for names: what no argument could match, whatever else the set holds.
inline NameProblem spellingProblem(std::string_view name) {
  if (name.empty())
    return NameProblem::empty;
  if (name[0] == '-')
    return NameProblem::leadingDash;
  for (const char byte : name) {
    if (byte == '=')
      return NameProblem::equalsSign;
    if (byte == '\0')
      return NameProblem::nulByte;
  }
  return NameProblem::none;
}

// The message for a name that cannot be declared: option "-x" begins with "-"; ...
std::string describeNameProblem(std::string_view name, NameProblem problem);

}  // namespace quiz::internal
