// notes: a program with subcommands. Its own options come first; the first argument that is
// not an option names the subcommand, and the subcommand's option set scans what follows it.
//
//   notes [-verbose] add [-title text] [-priority n] [words...]
//   notes [-verbose] list [-all]
#include <cstdint>
#include <string>
#include <string_view>

#include <unistd.h>

#include "quiz/convert.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/quote.hpp"

namespace {

quiz::FdSink out(STDOUT_FILENO);
quiz::FdSink err(STDERR_FILENO);

int add(quiz::ArgList args, bool verbose) {
  quiz::OptionSet options;
  std::string* title =
      options.declare<quiz::StringKind>("title", "untitled", quiz::Usage("the note's title"));
  std::int64_t* priority =
      options.declare<quiz::IntegerKind>("priority", 0, quiz::Usage("higher comes first"));
  const quiz::ScanOutcome outcome = options.scan(args);
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, "notes add", err);

  std::string line = "added \"" + *title + "\" at priority " + quiz::formatInteger(*priority);
  if (verbose) {
    line += " with text:";
    for (std::string_view word : options.tail())
      line.append(" ").append(word);
  }
  out.write(line + "\n");
  return 0;
}

int list(quiz::ArgList args, bool verbose) {
  quiz::OptionSet options;
  bool* all = options.declare<quiz::BooleanKind>("all", false, quiz::Usage("include done notes"));
  const quiz::ScanOutcome outcome = options.scan(args);
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, "notes list", err);
  if (!options.tail().empty()) {
    err.write("notes list: takes no arguments\n");
    return 2;
  }
  out.write(*all ? "3 notes, 1 done\n" : "2 notes\n");
  if (verbose)
    out.write("(listed from the default notebook)\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  quiz::OptionSet options;
  bool* verbose = options.declare<quiz::BooleanKind>("verbose", false, quiz::Usage("say more"));
  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, "notes", err);

  // What the program's own options left over: the subcommand and its arguments.
  const quiz::ArgList rest = options.tail();
  const std::string_view command = rest.empty() ? "" : rest.front();
  if (command == "add")
    return add(rest.subspan(1), *verbose);
  if (command == "list")
    return list(rest.subspan(1), *verbose);
  err.write(command.empty() ? "notes: missing subcommand (add or list)\n"
                            : "notes: unknown subcommand " + quiz::quote(command) + "\n");
  return 2;
}
