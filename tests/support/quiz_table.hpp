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
  std::string* word = options.declareString("word", "foo", "a string");
  std::int64_t* numb = options.declareInteger("numb", 42, "an int");
  bool* fork = options.declareBoolean("fork", false, "a bool");
  std::string svar = "unset";

  QuizTable() { options.bindString(svar, "svar", "bar", "a string var"); }
};

}  // namespace testsupport
