// greet: three options, the arguments left over, and help and errors through reportScanStop.
#include <cstdint>
#include <iostream>
#include <string>

#include <unistd.h>

#include "quiz/options.hpp"

int main(int argc, char** argv) {
  quiz::OptionSet options;
  std::string* name =
      options.declare<quiz::StringKind>("name", "world", quiz::Usage("who to greet"));
  std::int64_t* times = options.declare<quiz::IntegerKind>("times", 1, quiz::Usage("how often"));
  // Unlike the pointers that declare returns, bind works on a variable of the caller's, which must
  // stay alive while the option set may write to it.
  bool verbose = false;
  options.bind<quiz::BooleanKind>(verbose, "v", false, quiz::Usage("say more"));

  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  if (!outcome.completed()) {
    quiz::FdSink errors(STDERR_FILENO);
    return quiz::reportScanStop(outcome, options, argv[0], errors);  // 0 for help, 2 for errors
  }
  // A count of zero or below prints no greeting, yet the leftover arguments are still listed
  // afterwards. Reaching the end of main gives status 0.
  for (std::int64_t i = 0; i < *times; ++i)
    std::cout << "hello, " << *name << (verbose ? " (verbose)" : "") << '\n';
  for (const char* rest : options.tail())
    std::cout << "and " << rest << '\n';
}
