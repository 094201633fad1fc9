// quiz's job with gflags. Differences the library imposes: it has no way to bind an option
// to a variable of main's, so svar is copied out after parsing; and it does not stop at the
// first positional argument but keeps scanning, moving positionals to the end of argv.
#include <gflags/gflags.h>

#include <string>

#include "report.h"

DEFINE_string(word, "foo", "a string");
DEFINE_int64(numb, 42, "an int");
DEFINE_bool(fork, false, "a bool");
DEFINE_string(svar, "bar", "a string var");

int main(int argc, char** argv) {
  gflags::ParseCommandLineFlags(&argc, &argv, /*remove_flags=*/true);
  const std::string svar = FLAGS_svar;
  report(FLAGS_word.c_str(), FLAGS_numb, FLAGS_fork, svar.c_str(), argv + 1,
         static_cast<size_t>(argc - 1));
  return 0;
}
