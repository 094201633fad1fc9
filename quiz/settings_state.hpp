// What an option set that uses settings keeps besides its options. Private to the library: the
// scan and the listing in options.cpp reach the settings' code only through the function pointers
// here, so that a program that uses no setting links none of it.
#pragma once

#include <string_view>
#include <vector>

#include "quiz/options.hpp"

namespace quiz {

namespace detail {

// Writes "quiz options: <message>" to standard error and aborts: for a declaration or a setting
// that is a fault of the program.
[[noreturn]] void refuseAsProgramFault(std::string_view message);

}  // namespace detail

struct OptionSet::SettingsState {
  // Takes the positional arguments for the declared positionals, sets the tail and checks the
  // required options, at the end of a scan that met no error.
  using FinishScan = ScanOutcome (*)(OptionSet& options, ArgList positionals);
  using WriteListing = void (*)(const OptionSet& options, TextSink& sink,
                                std::string_view programName);
  // Keeps a positional argument met among the options.
  using Collect = void (*)(SettingsState& state, const char* positional);

  FinishScan finishScan;
  WriteListing writeListing;
  WriteListing writeAfterError;  // what follows an error's message line
  Collect collect;
  Settings settings;  // its texts are copies in the arena
  // With Settings::optionsAmongPositionals, the positional arguments met so far by the scan.
  std::vector<const char*> collected;
  Option* firstPositional = nullptr;  // linked through Option::next
  Option* lastPositional = nullptr;
  bool anyRequired = false;  // an option is required
};

}  // namespace quiz
