// greet: the usage listing and diagnostics sent through a sink of the program's own. Here it is
// an iostream with every line marked as the program's, so that help goes to standard output
// and errors to standard error as "greet: ..." lines; a sink could as well collect the text for
// a dialog or a log.
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "quiz/options.hpp"
#include "quiz/output.hpp"

namespace {

// Writes each line it receives to `stream` after `prefix`. Pieces arrive whole (a message line,
// the header, one entry of the listing), but an entry spans two lines, so lines are split here.
class PrefixingSink final : public quiz::TextSink {
 public:
  PrefixingSink(std::ostream& stream, std::string prefix)
      : stream_(stream), prefix_(std::move(prefix)) {}

  void write(std::string_view piece) override {
    while (!piece.empty()) {
      const std::size_t end = piece.find('\n');
      const std::string_view line = piece.substr(0, end);
      if (atLineStart_)
        stream_ << prefix_;
      stream_ << line;
      atLineStart_ = end != std::string_view::npos;
      if (!atLineStart_)
        break;
      stream_ << '\n';
      piece.remove_prefix(end + 1);
    }
    stream_.flush();
  }

 private:
  std::ostream& stream_;
  std::string prefix_;
  bool atLineStart_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  quiz::OptionSet options;
  std::string* name =
      options.declare<quiz::StringKind>("name", "world", quiz::Usage("who to greet"));
  bool* loud = options.declare<quiz::BooleanKind>("loud", false, quiz::Usage("greet loudly"));

  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  if (outcome.kind == quiz::ScanOutcome::Kind::helpRequested) {
    PrefixingSink help(std::cout, "");
    return quiz::reportScanStop(outcome, options, "greet", help);
  }
  if (!outcome.completed()) {
    PrefixingSink errors(std::cerr, "greet: ");
    return quiz::reportScanStop(outcome, options, "greet", errors);
  }
  std::cout << (*loud ? "HELLO, " : "hello, ") << *name << '\n';
  return 0;
}
