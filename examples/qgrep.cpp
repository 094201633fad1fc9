// qgrep: prints the lines of files that hold a piece of text. A tool of the usual shape, made
// with the option set's settings: options anywhere among the arguments, a declared PATTERN and
// FILE..., short names beside long ones, grouped help on standard output wrapped at 60
// columns, and errors in two lines.
//
//   qgrep [options] PATTERN [FILE...]
//
// Exit status: 0 when a line was printed, 1 when none was, 2 for an error.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/quote.hpp"

namespace {

struct Search {
  std::string pattern;
  bool ignoreCase = false;
  bool invert = false;
  bool lineNumbers = false;
  std::int64_t maxCount = 0;  // 0: no limit
};

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool holds(std::string_view line, const Search& search) {
  const auto same = [&](char a, char b) {
    return search.ignoreCase ? lower(a) == lower(b) : a == b;
  };
  const bool found = std::search(line.begin(), line.end(), search.pattern.begin(),
                                 search.pattern.end(), same) != line.end();
  return found != search.invert;
}

// Prints the matching lines of `in`, each after `prefix`; gives how many it printed.
std::int64_t searchStream(std::istream& in, const std::string& prefix, const Search& search) {
  std::int64_t printed = 0;
  std::string line;
  for (std::int64_t number = 1; std::getline(in, line); ++number) {
    if (search.maxCount > 0 && printed == search.maxCount)
      break;
    if (!holds(line, search))
      continue;
    std::cout << prefix;
    if (search.lineNumbers)
      std::cout << number << ':';
    std::cout << line << '\n';
    ++printed;
  }
  return printed;
}

}  // namespace

int main(int argc, char** argv) {
  quiz::OptionSet options(quiz::Settings{
      .optionsAmongPositionals = true,
      .shortErrors = true,
      .description = "Print the lines of each FILE that hold PATTERN. With no FILE, read "
                     "standard input. Options may come before, between or after the "
                     "arguments; \"--\" ends them.",
      .wrap = quiz::Wrap::atWidth,
      .width = 60,
  });
  Search search;
  options.bind<quiz::BooleanKind>(search.ignoreCase, "ignore-case", false,
                                  quiz::Usage("match upper and lower case letters alike"));
  options.addAlias("ignore-case", "i");
  options.setGroup("ignore-case", "Matching");
  options.bind<quiz::BooleanKind>(search.invert, "invert-match", false,
                                  quiz::Usage("print the lines that do not hold PATTERN"));
  options.addAlias("invert-match", "v");
  options.setGroup("invert-match", "Matching");
  options.bind<quiz::BooleanKind>(search.lineNumbers, "line-number", false,
                                  quiz::Usage("print each line's number before it"));
  options.addAlias("line-number", "n");
  options.setGroup("line-number", "Output");
  options.bind<quiz::IntegerKind>(
      search.maxCount, "max-count", 0,
      quiz::Usage("stop reading a file after N printed lines; 0 reads every file to its end"));
  options.addAlias("max-count", "m");
  options.setPlaceholder("max-count", "N");
  options.setGroup("max-count", "Output");
  std::string* pattern = options.declarePositional<quiz::StringKind>(
      "PATTERN", "", quiz::Usage("the text to look for"), quiz::Presence::required);
  std::vector<std::string>* files = options.declareVariadic<quiz::StringKind>(
      "FILE", quiz::Usage("a file to read"), quiz::Presence::optional);

  quiz::FdSink out(STDOUT_FILENO);
  quiz::FdSink err(STDERR_FILENO);
  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, "qgrep", err, out);
  search.pattern = *pattern;

  std::int64_t printed = 0;
  if (files->empty())
    printed = searchStream(std::cin, "", search);
  for (const std::string& file : *files) {
    std::ifstream in(file);
    if (!in) {
      std::cout.flush();
      err.write("qgrep: cannot open " + quiz::quote(file) + "\n");
      return 2;
    }
    printed += searchStream(in, files->size() > 1 ? file + ":" : "", search);
  }
  return printed > 0 ? 0 : 1;
}
