/*
 * Builds the expected report text by appending the values to fixed labels.
 */
#include "tests/support/report.hpp"

namespace testsupport {

std::string quizReport(const ReportValues& values) {
  std::string text = "word: " + values.word + "\nnumb: " + std::to_string(values.numb) +
                     "\nfork: " + (values.fork ? "true" : "false") + "\nsvar: " + values.svar +
                     "\ntail: [";
  for (std::size_t i = 0; i < values.tail.size(); ++i) {
    // The space precedes every argument but the first: "[a b]", or "[]" when empty.
    if (i > 0)
      text += ' ';
    text += values.tail[i];
  }
  text += "]\n";
  return text;
}

}  // namespace testsupport
