// quiz's job with CLI11. It binds every option to a variable of main's (quiz does so for svar
// only); one-dash long names and the stop at the first positional come from
// quiz_style_argv.hpp, and the arguments after the "--" that it puts in go to a positional
// option, so unknown options before it are still errors.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "quiz_style_argv.hpp"
#include "report.h"

int main(int argc, char** argv) {
  std::string word = "foo", svar = "bar";
  std::int64_t numb = 42;
  bool fork = false;

  CLI::App app;
  // A repeated option is an error by default; quiz lets the last one win.
  for (CLI::Option* option :
       {app.add_option("--word", word, "a string"), app.add_option("--numb", numb, "an int"),
        app.add_flag("--fork", fork, "a bool"), app.add_option("--svar", svar, "a string var")})
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::vector<std::string> tail;
  app.add_option("tail", tail);

  QuizStyleArgv args = quiz_style_argv(argc, argv, {"word", "numb", "svar"});
  try {
    app.parse(args.argc(), args.argv.data());
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  std::vector<char*> tail_ptrs = c_strings(tail);
  report(word.c_str(), numb, fork, svar.c_str(), tail_ptrs.data(), tail_ptrs.size());
  return 0;
}
