// A program that uses no setting: it declares, scans and reports a scan's stop, as the simplest
// programs do. quiz_no_settings_code checks that it links none of the settings' code.
#include <cstdint>
#include <string>

#include <unistd.h>

#include "quiz/options.hpp"
#include "quiz/output.hpp"

int main(int argc, char** argv) {
  quiz::OptionSet options;
  std::string* name = options.declare<quiz::StringKind>("name", "world", quiz::Usage("who"));
  std::int64_t* times = options.declare<quiz::IntegerKind>("times", 1, quiz::Usage("how often"));
  bool verbose = false;
  options.bind<quiz::BooleanKind>(verbose, "v", false, quiz::Usage("say more"));

  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  quiz::FdSink out(STDOUT_FILENO);
  if (!outcome.completed()) {
    quiz::FdSink errors(STDERR_FILENO);
    return quiz::reportScanStop(outcome, options, "no_settings_program", errors, out);
  }
  for (std::int64_t i = 0; i < *times; ++i)
    out.write("hello, " + *name + (verbose ? " (verbose)\n" : "\n"));
  for (const char* rest : options.tail())
    out.write(std::string("and ") + rest + "\n");
}
