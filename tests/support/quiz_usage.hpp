// The usage listing quiz writes, spelled out by hand for tests to compare against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The listing as it is written: the header, then one piece per option entry.
inline std::vector<std::string> quizUsagePieces(std::string_view programName) {
  return {
      "Usage of " + std::string(programName) + ":\n",
      "  -fork\n    \ta bool\n",
      "  -numb int\n    \tan int (default 42)\n",
      "  -svar string\n    \ta string var (default \"bar\")\n",
      "  -word string\n    \ta string (default \"foo\")\n",
  };
}

inline std::string quizUsage(std::string_view programName) {
  std::string listing;
  for (const std::string& piece : quizUsagePieces(programName))
    listing += piece;
  return listing;
}

}  // namespace testsupport
