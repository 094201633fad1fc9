// quiz's own option table, for tests, fuzz targets and benchmarks that need the program's exact
// options without running the program.
#pragma once

#include <cstdint>
#include <string>

#include "quiz/options.hpp"

namespace testsupport {

// A fresh option set declaring the four options as quiz/main.cpp does, with handles to them.
struct QuizTable {
  quiz::OptionSet options;
  std::string* word = options.declare<quiz::StringKind>("word", "foo", quiz::Usage("a string"));
  std::int64_t* numb = options.declare<quiz::IntegerKind>("numb", 42, quiz::Usage("an int"));
  bool* fork = options.declare<quiz::BooleanKind>("fork", false, quiz::Usage("a bool"));
  std::string svar = "unset";

  QuizTable() { options.bind<quiz::StringKind>(svar, "svar", "bar", quiz::Usage("a string var")); }
};

}  // namespace testsupport
