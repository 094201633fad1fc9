// A file name.
#pragma once

#include <string_view>

#include "quiz/kinds.hpp"

namespace quiz {

// Text naming a file, taken as it is like StringKind's; shell completion offers file names for
// it, and the listing shows "path" after the option's name.
struct PathKind : StringKind {
  static constexpr std::string_view name = "path";
  static constexpr bool valueIsPath = true;
};

static_assert(OptionKind<PathKind>);

}  // namespace quiz
