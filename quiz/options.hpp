// Typed command-line options: declaring them, scanning arguments against them, and the usage
// listing shown for a help request or a scanning error.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quiz/output.hpp"

namespace quiz {

// Arguments as the process received them: NUL-terminated byte strings of any content.
using ArgList = std::span<const char* const>;

// The arguments after the program name; none when the vector is empty.
ArgList argumentsAfterProgramName(int argc, const char* const* argv);

// How a scan ended.
struct ScanOutcome {
  enum class Kind { completed, helpRequested, error };

  Kind kind = Kind::completed;
  std::string message;  // for an error, its one-line message without a line feed

  bool completed() const { return kind == Kind::completed; }
};

// A set of declared options and the arguments its last scan left over. Handles returned by
// the declare functions stay valid as long as the set.
class OptionSet {
 public:
  OptionSet() = default;
  OptionSet(const OptionSet&) = delete;
  OptionSet& operator=(const OptionSet&) = delete;

  // Each name may be declared once, before scanning; names compare as bytes.
  std::string* declareString(std::string_view name, std::string_view defaultValue,
                             std::string_view usage);
  std::int64_t* declareInteger(std::string_view name, std::int64_t defaultValue,
                               std::string_view usage);
  bool* declareBoolean(std::string_view name, bool defaultValue, std::string_view usage);
  // Binds a string the caller owns, which must outlive scanning; it receives the default now.
  void bindString(std::string& target, std::string_view name, std::string_view defaultValue,
                  std::string_view usage);

  // Sets the options met in `args` (the arguments after the program name) in place and stops
  // at the first non-option argument, after "--", at a help request or at the first error.
  ScanOutcome scan(ArgList args);

  // What a completed scan left unconsumed, in order.
  ArgList tail() const { return tail_; }

  // "Usage of <program>:" and one entry per option in byte order of names, each written to
  // `sink` as one piece.
  void writeUsage(TextSink& sink, std::string_view programName) const;

 private:
  using Target = std::variant<std::string*, std::int64_t*, bool*>;

  struct Option {
    std::string name;
    std::string usage;
    std::string defaultText;  // the default as text, taken when declared
    bool defaultIsZero;       // empty text, 0 or false: the listing then shows no default
    Target target;
  };

  void declare(std::string_view name, std::string_view usage, std::string defaultText,
               bool defaultIsZero, Target target);
  const Option* find(std::string_view name) const;
  static std::string usageEntry(const Option& option);

  std::vector<Option> options_;           // kept in byte order of names, for lookup and the listing
  std::deque<std::string> ownedStrings_;  // a deque never moves what it holds
  std::deque<std::int64_t> ownedIntegers_;
  std::deque<bool> ownedBooleans_;
  ArgList tail_;
};

// The process-wide option set that the program declares its options in.
OptionSet& commandLine();

// Shows the user what a help request or a scanning error calls for, on `errors` (the error's
// message line, then the usage listing), and gives the exit status: 0 for a help request, 2 for
// an error. Writes nothing and gives 0 for a completed scan.
int reportScanStop(const ScanOutcome& outcome, const OptionSet& options,
                   std::string_view programName, TextSink& errors);

}  // namespace quiz
