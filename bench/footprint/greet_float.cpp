// greet with one float option more than examples/greet.cpp: what it costs beyond that program
// is what FloatKind costs (reading and showing doubles).
#include <cstdint>
#include <iostream>
#include <string>

#include <unistd.h>

#include "quiz/kinds/float_kind.hpp"
#include "quiz/options.hpp"

int main(int argc, char** argv) {
  quiz::OptionSet options;
  std::string* name =
      options.declare<quiz::StringKind>("name", "world", quiz::Usage("who to greet"));
  std::int64_t* times = options.declare<quiz::IntegerKind>("times", 1, quiz::Usage("how often"));
  bool verbose = false;
  options.bind<quiz::BooleanKind>(verbose, "v", false, quiz::Usage("say more"));
  const double* pause =
      options.declare<quiz::FloatKind>("pause", 0.5, quiz::Usage("seconds between greetings"));

  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  if (!outcome.completed()) {
    quiz::FdSink errors(STDERR_FILENO);
    return quiz::reportScanStop(outcome, options, argv[0], errors);  // 0 for help, 2 for errors
  }
  for (std::int64_t i = 0; i < *times; ++i)
    std::cout << "hello, " << *name << (verbose && *pause > 0 ? " (verbose)" : "") << '\n';
  for (const char* rest : options.tail())
    std::cout << "and " << rest << '\n';
}
