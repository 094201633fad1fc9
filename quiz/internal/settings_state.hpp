// What an option set that uses settings keeps besides its options. Private to the library: the
// scan and the listing in options.cpp reach the settings' code only through the function pointers
// here, so that a program that uses no setting links none of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quiz/options.hpp"
#include "quiz/sources/option_files.hpp"

namespace quiz {

namespace detail {

// Writes "quiz options: <message>" to standard error and aborts: for a declaration or a setting
// that is a fault of the program.
[[noreturn]] void refuseAsProgramFault(std::string_view message);

// How the message for a value a kind refused begins, in the kind's wording:
// invalid [boolean ]value "<value>" for
std::string refusedValueOpening(ValueMessage wording, std::string_view value);

}  // namespace detail

struct OptionSet::SettingsState {
  // Starts a scan: a new list of collected positionals, no version request, and no option files
  // unless `args` still point into them.
  using StartScan = void (*)(SettingsState& state, ArgList args);
  // Takes the positional arguments for the declared positionals, reads the environment and
  // checks the required options, at the end of a scan that met no error.
  using FinishScan = ScanOutcome (*)(OptionSet& options, ArgList positionals);
  using WriteListing = void (*)(const OptionSet& options, TextSink& sink,
                                std::string_view programName);
  // The scan's step at a positional argument (OptionSet::atPositional).
  using AtPositional = PositionalStep (*)(SettingsState& state, ArgList args, std::size_t at);
  // An error at `argument` (OptionSet::stoppedAt).
  using StoppedAt = ScanOutcome (*)(SettingsState& state, ScanOutcome outcome,
                                    const char* argument);
  // Runs the state's destructor, whose code only the settings link.
  using Destroy = void (*)(SettingsState& state);
  // Fills in what the settings add to an option's OptionInfo.
  using Describe = void (*)(const OptionSet& options, const Option& option, OptionInfo& info);

  StartScan startScan;
  Destroy destroy;
  FinishScan finishScan;
  WriteListing writeListing;
  WriteListing writeAfterError;  // what follows an error's message line
  WriteListing writeVersion;     // the version line
  AtPositional atPositional;
  StoppedAt stoppedAt;
  Describe describe;
  Settings settings{};  // its texts are copies in the arena
  // With Settings::optionsAmongPositionals, the positional arguments met so far by the scan, and
  // those of the scan before, which tail() may have given to this scan as its arguments.
  std::vector<const char*> collected{};
  std::vector<const char*> collectedBefore{};
  Option* firstPositional = nullptr;  // linked through Option::next
  Option* lastPositional = nullptr;
  bool anyRequired = false;     // an option is required
  bool anyEnvironment = false;  // an option may be read from the environment
  // The version option (Settings::version), and whether the scan met it.
  Option* versionOption = nullptr;
  bool versionRequested = false;
  // With Settings::optionFiles: the files read by the scan, and the list it goes on with after
  // replacing an "@path" argument (PositionalStep::replaced).
  detail::OptionFileReader files{};
  ArgList arguments{};
  ScanOutcome failure{};  // why the step at a positional argument failed

  // The message with the place of `argument` in an option file before it, if it came from one.
  ScanOutcome placed(ScanOutcome outcome, const char* argument) const;
};

}  // namespace quiz
