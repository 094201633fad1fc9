// A sink that keeps every piece a writer sends, for tests that check how output is cut into
// pieces. Where only the text matters, quiz::StringSink does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quiz/output.hpp"

namespace testsupport {

class CapturingSink final : public quiz::TextSink {
 public:
  void write(std::string_view piece) override { pieces.emplace_back(piece); }

  // All pieces, joined.
  std::string text() const {
    std::string all;
    for (const std::string& piece : pieces)
      all += piece;
    return all;
  }

  std::vector<std::string> pieces;
};

}  // namespace testsupport
