// quiz's job with Abseil flags. Differences the library imposes: no binding to a variable of
// main's, so svar is copied out after parsing; and positional arguments do not end the
// scan: options after them are still taken as options.
#include <absl/flags/flag.h>
#include <absl/flags/parse.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report.h"

ABSL_FLAG(std::string, word, "foo", "a string");
ABSL_FLAG(int64_t, numb, 42, "an int");
ABSL_FLAG(bool, fork, false, "a bool");
ABSL_FLAG(std::string, svar, "bar", "a string var");

int main(int argc, char** argv) {
  // The positional arguments come back with the program name in front.
  std::vector<char*> positional = absl::ParseCommandLine(argc, argv);
  const std::string word = absl::GetFlag(FLAGS_word);
  const std::string svar = absl::GetFlag(FLAGS_svar);
  report(word.c_str(), absl::GetFlag(FLAGS_numb), absl::GetFlag(FLAGS_fork), svar.c_str(),
         positional.data() + 1, positional.size() - 1);
  return 0;
}
