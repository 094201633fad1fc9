/*
 * Declares three options, scans the arguments after the program name, and then writes the
 * greetings and the leftover arguments.
 */
#include "greeter.hpp"

#include <string>

#include <unistd.h>

#include "options.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"

int greet(int argc, const char* const* argv) {
  quiz::OptionSet options;
  std::string* name =
      options.declare<quiz::StringKind>("name", "world", quiz::Usage("who to greet"));
  std::int64_t* times = options.declare<quiz::IntegerKind>("times", 1, quiz::Usage("how often"));
  bool loud = false;
  options.bind<quiz::BooleanKind>(loud, "loud", false, quiz::Usage("shout"));

  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  quiz::FdSink out(STDOUT_FILENO);
  quiz::FdSink err(STDERR_FILENO);
  // A stopped scan ends here with the status from reportScanStop, before any greeting is written.
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, "greet", err);
  // A count of 0 or less skips the greetings, but the tail is still written.
  for (std::int64_t i = 0; i < *times; ++i)
    out.write((loud ? "HELLO, " : "hello, ") + *name + "\n");
  for (const char* rest : options.tail())
    out.write(std::string("and ") + rest + "\n");
  return 0;
}
