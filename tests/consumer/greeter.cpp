#include "greeter.hpp"

#include <string>

#include <unistd.h>

#include "options.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"

int greet(int argc, const char* const* argv) {
  quiz::OptionSet options;
  std::string* name = options.declareString("name", "world", "who to greet");
  std::int64_t* times = options.declareInteger("times", 1, "how often");
  bool* loud = options.declareBoolean("loud", false, "shout");

  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  quiz::FdSink out(STDOUT_FILENO);
  quiz::FdSink err(STDERR_FILENO);
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, "greet", err);
  for (std::int64_t i = 0; i < *times; ++i)
    out.write((*loud ? "HELLO, " : "hello, ") + *name + "\n");
  for (const char* rest : options.tail())
    out.write(std::string("and ") + rest + "\n");
  return 0;
}
