// What a scan gives back: how it ended, and where each option's value came from.
#pragma once

#include <cstdint>
#include <string>

namespace quiz {

// How a scan, or setting an option by name, ended.
struct ScanOutcome {
  // helpRequested, versionRequested and completionRequested: a request ended the scan (a help
  // name; the set's version option, Settings::version; its completion option,
  // Settings::completion). requested: a request option the program declared
  // (OptionSet::declareRequest), which the program answers itself.
  enum class Kind {
    completed,
    helpRequested,
    error,
    versionRequested,
    completionRequested,
    requested
  };

  Kind kind = Kind::completed;
  // For an error, its one-line message without a line feed; for a completion request, the
  // shell's name; for a program's own request, the name its option was declared with.
  std::string message;

  bool completed() const { return kind == Kind::completed; }
};

// Where an option's current value came from.
enum class ValueSource : std::uint8_t {
  defaultValue,  // nothing has set it since it was declared
  arguments,     // a scan's arguments, given on the command line or read from an option file
  environment,   // its environment variable, at the end of a scan
  program,       // set()
  configFile,    // a configuration file (quiz/config.hpp), which the environment and the
                 // arguments override
};

}  // namespace quiz
