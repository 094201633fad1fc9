// A program that reads a configuration file through quiz::config: the file named by its first
// argument sets its two options, which it then writes back as TOML.
#include <string>

#include <unistd.h>

#include "quiz/config.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"

int main(int argc, char** argv) {
  quiz::OptionSet options;
  options.declare<quiz::IntegerKind>("times", 1, quiz::Usage("how often"));
  options.declare<quiz::StringKind>("name", "world", quiz::Usage("who to greet"));
  quiz::FdSink out(STDOUT_FILENO);
  quiz::FdSink err(STDERR_FILENO);
  const quiz::ScanOutcome read = quiz::readConfigFile(options, argc > 1 ? argv[1] : "");
  if (!read.completed()) {
    err.write(read.message + "\n");
    return 2;
  }
  out.write(quiz::configText(options));
  return 0;
}
