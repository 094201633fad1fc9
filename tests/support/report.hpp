// The report quiz writes to standard output after a completed scan, built from the values it
// should show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// quiz's values, starting from its defaults; designated initializers set the ones a case changes.
struct ReportValues {
  std::string word = "foo";
  std::int64_t numb = 42;
  bool fork = false;
  std::string svar = "bar";
  std::vector<std::string> tail = {};
};

// The five lines "word: ", "numb: ", "fork: ", "svar: " and "tail: [...]", each ending in a line
// feed; strings appear as their raw bytes, the tail's arguments separated by single spaces.
std::string quizReport(const ReportValues& values);

}  // namespace testsupport
