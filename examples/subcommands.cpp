// notes: a program with subcommands. Its own options come first and its first argument names
// the subcommand; scanning stops there (the default), so what follows is left, untouched, to the
// subcommand's option set, which takes options anywhere among its arguments. Help goes to
// standard output, wrapped at 50 columns; errors are two lines.
//
//   notes [-verbose] COMMAND [ARGUMENTS...]
//   notes add [-title text] [-priority N] WORD...
//   notes list [-all] [NOTEBOOK]
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "quiz/convert.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/quote.hpp"
#include "quiz/settings.hpp"

namespace {

quiz::FdSink out(STDOUT_FILENO);
quiz::FdSink err(STDERR_FILENO);

// What every subcommand's option set shares.
quiz::Settings subcommandSettings(std::string_view description) {
  return {.optionsAmongPositionals = true,
          .shortErrors = true,
          .description = description,
          .wrap = quiz::Wrap::atWidth,
          .width = 50};
}

int add(quiz::ArgList args, bool verbose) {
  quiz::OptionSet options(subcommandSettings("Add a note made of the WORDs."));
  std::string* title =
      options.declare<quiz::StringKind>("title", "untitled", quiz::Usage("the note's title"));
  options.addAlias("title", "t");
  std::int64_t* priority = options.declare<quiz::IntegerKind>(
      "priority", 0, quiz::Usage("higher comes first; notes of equal priority keep their order"));
  options.setPlaceholder("priority", "N");
  std::vector<std::string>* words = options.declareVariadic<quiz::StringKind>(
      "WORD", quiz::Usage("the note's text"), quiz::Presence::required);
  const quiz::ScanOutcome outcome = options.scan(args);
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, "notes add", err, out);

  std::string line = "added \"" + *title + "\" at priority " + quiz::formatInteger(*priority);
  if (verbose) {
    line += " with text:";
    for (const std::string& word : *words)
      line.append(" ").append(word);
  }
  out.write(line + "\n");
  return 0;
}

int list(quiz::ArgList args, bool verbose) {
  quiz::OptionSet options(subcommandSettings("List the notes of a notebook."));
  bool* all = options.declare<quiz::BooleanKind>("all", false, quiz::Usage("include done notes"));
  options.addAlias("all", "a");
  std::string* notebook = options.declarePositional<quiz::StringKind>(
      "NOTEBOOK", "default", quiz::Usage("which notebook"), quiz::Presence::optional);
  const quiz::ScanOutcome outcome = options.scan(args);
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, "notes list", err, out);
  out.write(*all ? "3 notes, 1 done\n" : "2 notes\n");
  if (verbose)
    out.write("(listed from the " + *notebook + " notebook)\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  quiz::OptionSet options(quiz::Settings{.shortErrors = true,
                                         .description = "Keep short notes.",
                                         .wrap = quiz::Wrap::atWidth,
                                         .width = 50});
  bool* verbose = options.declare<quiz::BooleanKind>("verbose", false, quiz::Usage("say more"));
  std::string* command = options.declarePositional<quiz::StringKind>(
      "COMMAND", "", quiz::Usage("add or list"), quiz::Presence::required);
  options.declareVariadic<quiz::StringKind>(
      "ARGUMENTS", quiz::Usage("the command's options and arguments"), quiz::Presence::optional);
  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, "notes", err, out);

  // The variadic ARGUMENTS are the tail, as the process received them.
  if (*command == "add")
    return add(options.tail(), *verbose);
  if (*command == "list")
    return list(options.tail(), *verbose);
  err.write("notes: unknown command " + quiz::quote(*command) + "\nRun 'notes -h' for usage.\n");
  return 2;
}
