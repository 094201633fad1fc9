// qgrep: prints the lines of files that hold a piece of text. A tool of the usual shape, made
// with the option set's settings: options anywhere among the arguments, a declared PATTERN and
// FILE..., short names beside long ones, grouped help on standard output wrapped at 60
// columns, errors in two lines, values from QGREP_* environment variables, arguments from
// "@file" option files and -version. It also writes its own shell completion script
// (-completion=bash, zsh or fish) and manual page (-manual), both generated from the options
// it declares, so that they never disagree with what it accepts.
//
//   qgrep [options] PATTERN [FILE...]
//
// Exit status: 0 when a line was printed, 1 when none was, 2 for an error.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "quiz/kinds/choice_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/presentation/completion.hpp"
#include "quiz/presentation/man_page.hpp"
#include "quiz/quote.hpp"
#include "quiz/settings.hpp"

namespace {

constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kTrouble = 2;

struct Search {
  std::string pattern;
  bool ignoreCase = false;
  bool invert = false;
  bool lineNumbers = false;
  bool count = false;
  std::string colour;
  std::int64_t maxCount = 0;  // 0: no limit
};

// What the program writes instead of searching.
struct Generated {
  std::string completion;  // a shell's name
  bool manual = false;
};

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool holds(std::string_view line, const Search& search) {
  const auto same = [&](char a, char b) {
    return search.ignoreCase ? lower(a) == lower(b) : a == b;
  };
  const bool found = std::search(line.begin(), line.end(), search.pattern.begin(),
                                 search.pattern.end(), same) != line.end();
  return found != search.invert;
}

// Prints the matching lines of `in`, each after `prefix`, or with -count their number; gives
// how many lines matched.
std::int64_t searchStream(std::istream& in, const std::string& prefix, const Search& search) {
  std::int64_t printed = 0;
  std::string line;
  for (std::int64_t number = 1; std::getline(in, line); ++number) {
    if (search.maxCount > 0 && printed == search.maxCount)
      break;
    if (!holds(line, search))
      continue;
    ++printed;
    if (search.count)
      continue;
    std::cout << prefix;
    if (search.lineNumbers)
      std::cout << number << ':';
    if (search.colour == "always")
      std::cout << "\x1b[1m" << line << "\x1b[0m\n";
    else
      std::cout << line << '\n';
  }
  if (search.count)
    std::cout << prefix << printed << '\n';
  return printed;
}

constexpr std::array<quiz::ExitStatusText, 3> kExitStatuses{{
    {kFound,
     "A line was found, or the help, version, completion script or manual page was "
     "written."},
    {kNotFound, "No line was found."},
    {kTrouble, "The command line was wrong, or a file could not be read."},
}};

// -completion=SHELL and -manual.
int writeGenerated(const quiz::OptionSet& options, const Generated& generated) {
  quiz::FdSink out(STDOUT_FILENO);
  if (generated.manual) {
    quiz::writeManPage(
        out, options,
        {.programName = "qgrep",
         .date = "2025-01-31",
         .version = "1.0",
         .summary = "print the lines of files that hold a text",
         .operands = "PATTERN [FILE...]",
         .description = "qgrep reads each FILE in turn, or standard input when no FILE is "
                        "named, and prints the lines that hold PATTERN.\n"
                        "\n"
                        "Options may come before, between or after the arguments; \"--\" ends "
                        "them. An option not given is read from its environment variable.",
         .exitStatuses = kExitStatuses});
    return kFound;
  }
  // The kind of -completion has let through only the shells there are.
  if (const std::optional<std::string> problem =
          quiz::writeCompletion(out, options, *quiz::shellNamed(generated.completion), "qgrep")) {
    quiz::FdSink(STDERR_FILENO).write("qgrep: " + *problem + "\n");
    return kTrouble;
  }
  return kFound;
}

}  // namespace

int main(int argc, char** argv) {
  quiz::OptionSet options(quiz::Settings{
      .optionsAmongPositionals = true,
      .shortErrors = true,
      .description = "Print the lines of each FILE that hold PATTERN. With no FILE, read "
                     "standard input. Options may come before, between or after the "
                     "arguments; \"--\" ends them. An argument @FILE is replaced by the "
                     "lines of FILE.",
      // PATTERN may be left out for -completion and -manual, which the program checks.
      .synopsis = "[options] PATTERN [FILE...]",
      .wrap = quiz::Wrap::atWidth,
      .width = 60,
      .environmentPrefix = "QGREP_",
      .optionFiles = true,
      .version = "qgrep 1.0",
  });
  Search search;
  Generated generated;
  // Each option is named once: the handle bind returns makes its further settings, and the
  // kind follows from the variable's type (bool, std::int64_t) unless a choice is given.
  options
      .bind(search.ignoreCase, "ignore-case", false,
            quiz::Usage("match upper and lower case letters alike"))
      .alias("i")
      .group("Matching");
  options
      .bind(search.invert, "invert-match", false,
            quiz::Usage("print the lines that do not hold PATTERN"))
      .alias("v")
      .group("Matching");
  options
      .bind(search.lineNumbers, "line-number", false,
            quiz::Usage("print each line's number before it"))
      .alias("n")
      .group("Output");
  options
      .bind(search.maxCount, "max-count", 0,
            quiz::Usage("stop reading a file after N printed lines; 0 reads every file to its end"))
      .alias("m")
      .placeholder("N")
      .group("Output");
  options.bind(search.count, "count", false, quiz::Usage("print only the number of matching lines"))
      .alias("c")
      .group("Output");
  options
      .bind(search.colour, "colour", "never", quiz::Usage("when to mark the lines in bold"),
            quiz::ChoiceKind{"always", "auto", "never"})
      .group("Output");
  // Asked for on the command line only: no environment variable.
  options
      .bind(generated.completion, "completion", "",
            quiz::Usage("print the completion script for a shell"),
            quiz::ChoiceKind{"bash", "zsh", "fish"})
      .group("Information")
      .environmentVariable("");
  options.bind(generated.manual, "manual", false, quiz::Usage("print the manual page in roff"))
      .group("Information")
      .environmentVariable("");
  // The settings declared the version option; it is named here for its settings.
  options.setGroup("version", "Information");
  options.setEnvironmentVariable("version", "");
  std::string* pattern = options.declarePositional<quiz::StringKind>(
      "PATTERN", "", quiz::Usage("the text to look for"), quiz::Presence::optional);
  std::vector<std::string>* files = options.declareVariadic<quiz::StringKind>(
      "FILE", quiz::Usage("a file to read"), quiz::Presence::optional);

  quiz::FdSink out(STDOUT_FILENO);
  quiz::FdSink err(STDERR_FILENO);
  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, "qgrep", err, out);
  if (generated.manual || !generated.completion.empty())
    return writeGenerated(options, generated);
  if (!options.positionals().front().wasSet) {
    return quiz::reportScanStop({quiz::ScanOutcome::Kind::error, "missing argument: PATTERN"},
                                options, "qgrep", err, out);
  }
  search.pattern = *pattern;

  std::int64_t printed = 0;
  if (files->empty())
    printed = searchStream(std::cin, "", search);
  for (const std::string& file : *files) {
    std::ifstream in(file);
    if (!in) {
      std::cout.flush();
      err.write("qgrep: cannot open " + quiz::quote(file) + "\n");
      return kTrouble;
    }
    printed += searchStream(in, files->size() > 1 ? file + ":" : "", search);
  }
  return printed > 0 ? kFound : kNotFound;
}
