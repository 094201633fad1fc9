// Telling a command's own options from those a tree hands down from the commands above it
// (CommandSettings::globalOptions).
#pragma once

#include "quiz/internal/option_record.hpp"

namespace quiz::internal {

// Whether the record stands in a command's set for an option of a command above it.
bool isForwardedOption(const OptionRecord& option);

}  // namespace quiz::internal
