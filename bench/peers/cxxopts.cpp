// quiz's job with cxxopts. One-dash long names and the stop at the first positional come
// from quiz_style_argv.hpp; the tail is what cxxopts leaves unmatched.
#include <cxxopts.hpp>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "quiz_style_argv.hpp"
#include "report.h"

// Scans the rewritten arguments and prints the shared report on standard output; the help listing
// and parse errors go to standard error instead, with exit status 0 and 2.
int main(int argc, char** argv) {
  std::string svar;
  cxxopts::Options options(argv[0]);
  options.add_options()                                                                  //
      ("word", "a string", cxxopts::value<std::string>()->default_value("foo"))          //
      ("numb", "an int", cxxopts::value<std::int64_t>()->default_value("42"))            //
      ("fork", "a bool", cxxopts::value<bool>()->default_value("false"))                 //
      ("svar", "a string var", cxxopts::value<std::string>(svar)->default_value("bar"))  //
      ("h,help", "show this listing");

  // fork is left out because it takes a value only after '=': "-numb 7" becomes "--numb 7", while
  // in "-fork x" the x counts as the first positional and gets "--" put before it.
  QuizStyleArgv args = quiz_style_argv(argc, argv, {"word", "numb", "svar"});
  try {
    const cxxopts::ParseResult result = options.parse(args.argc(), args.argv.data());
    if (result.count("help") > 0) {
      std::cerr << options.help();
      return 0;
    }
    std::vector<std::string> tail = result.unmatched();
    // The pointers lead into the strings of tail, so tail must stay alive and unchanged until
    // report returns.
    std::vector<char*> tail_ptrs = c_strings(tail);
    report(result["word"].as<std::string>().c_str(), result["numb"].as<std::int64_t>(),
           result["fork"].as<bool>(), svar.c_str(), tail_ptrs.data(), tail_ptrs.size());
  } catch (const cxxopts::exceptions::exception& e) {
    std::cerr << e.what() << '\n' << options.help();
    return 2;
  }
  return 0;
}
