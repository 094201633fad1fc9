// How an option set scans and presents itself beyond the defaults: one Settings, given when the
// set is made. Each setting is off by default, so a set made without settings, or with
// Settings{}, scans and lists as a set always has; a program that uses none links none of their
// code.
#pragma once

#include <cstddef>
#include <string_view>

namespace quiz {

// The order of the entries in the usage listing (within each group, when there are groups).
enum class ListingOrder { byName, byDeclaration };

// How the listing wraps usage texts and the description.
enum class Wrap {
  none,             // as given
  atWidth,          // at Settings::width columns
  atTerminalWidth,  // at the terminal's width when the listing goes to a terminal, else none
};

// Reads the environment variable `name`: its value, or null when it is not set. std::getenv is
// the usual one; a test passes its own.
using EnvironmentLookup = const char* (*)(const char* name);

// How an option set scans and presents itself. Each setting is off by default: a set made
// without settings, or with Settings{}, scans and lists exactly as described for OptionSet.
struct Settings {
  // Scanning goes on past positional arguments, applying the options among them, and stops only
  // at "--"; the positional arguments are collected in order, those after "--" last. Off: the
  // scan stops at the first positional argument.
  bool optionsAmongPositionals = false;
  // An error is reported (reportScanStop) as its message and one line saying how to get help,
  // "Run '<program> -h' for usage." (-help when the program declares h; no line when it declares
  // both), instead of the message and the whole listing.
  bool shortErrors = false;

  // The listing: a paragraph under the usage line, and what follows the program name on it
  // ("[options] PATTERN [FILE...]", which makes the line "Usage: qgrep [options] ...").
  std::string_view description = {};
  std::string_view synopsis = {};
  ListingOrder order = ListingOrder::byName;
  Wrap wrap = Wrap::none;
  std::size_t width = 80;  // for Wrap::atWidth; 0 leaves the text unwrapped

  // Values from the environment: every option is read from the variable named by this prefix
  // and its name upper-cased, "-" and "." made "_" ("QGREP_" gives QGREP_MAX_COUNT for
  // -max-count), unless setEnvironmentVariable names one. Empty: only the named ones.
  std::string_view environmentPrefix = {};
  // How variables are read; null: std::getenv.
  EnvironmentLookup environment = nullptr;
  // An argument "@path" where an option may stand is replaced by the arguments in the file,
  // one per line (docs/environment-and-files.md).
  bool optionFiles = false;
  // The version line, such as "qgrep 1.2.0": the set declares the option `versionOption`,
  // which ends a scan with ScanOutcome::Kind::versionRequested. Empty: no version option.
  std::string_view version = {};
  std::string_view versionOption = "version";

  bool operator==(const Settings&) const = default;
};

}  // namespace quiz
