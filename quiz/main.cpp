// quiz: declares four typed options, scans the command line and reports what it found.
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include <unistd.h>

#include "quiz/convert.hpp"
#include "quiz/internal/integer_text.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"

namespace {

// The exit status when memory runs out. The others follow the scan: 0 for the report or a help
// listing, 2 for a scanning error (reportScanStop).
constexpr int kOutOfMemoryStatus = 1;

// The name the out-of-memory line starts with: the program name as invoked, set as main starts.
const char* outOfMemoryName = "quiz";

// Called by operator new when an allocation fails: writes "<program name>: out of memory" without
// allocating and ends the run. Throwing std::bad_alloc from there needs memory too, which is
// missing when the C++ runtime could not set aside its emergency pool at load time. Nothing is
// buffered, and exit's clean-up could allocate.
[[noreturn]] void endOutOfMemory() {
  const std::string_view pieces[] = {outOfMemoryName, ": out of memory\n"};
  quiz::writeAll(STDERR_FILENO, pieces);
  _exit(kOutOfMemoryStatus);
}

// Each report line reaches standard output as one write. A short line is put together on the
// stack; a long value is written from where it lies, between its label and the line end. Neither
// allocates.
void writeReportLine(std::string_view label, std::string_view value) {
  char line[128];
  if (label.size() + value.size() < sizeof line) {
    std::memcpy(line, label.data(), label.size());
    std::memcpy(line + label.size(), value.data(), value.size());
    line[label.size() + value.size()] = '\n';
    quiz::writeAll(STDOUT_FILENO, {line, label.size() + value.size() + 1});
    return;
  }
  const std::string_view pieces[] = {label, value, "\n"};
  quiz::writeAll(STDOUT_FILENO, pieces);
}

constexpr std::string_view kTailOpen = "tail: [";
constexpr std::string_view kTailClose = "]\n";

// The tail line copied into a string, for arguments that do not lie back to back.
void writeCopiedTailLine(std::span<char* const> tail) {
  std::string line(kTailOpen);
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (i > 0)
      line += ' ';
    line += tail[i];
  }
  line += kTailClose;
  quiz::writeAll(STDOUT_FILENO, line);
}

// The tail line written from where the arguments lie, when each starts right after the previous
// one's NUL as the kernel lays them out: those NULs become the spaces, so that a long tail is
// never copied into fresh memory. False, with nothing changed, when they do not lie so. `tail` is
// not empty.
bool writeTailLineInPlace(std::span<char* const> tail) {
  std::size_t joinedSize = tail.size() - 1;  // the spaces
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const std::size_t length = std::strlen(tail[i]);
    if (i + 1 < tail.size() && tail[i + 1] != tail[i] + length + 1)
      return false;
    joinedSize += length;
  }
  // Measured again rather than kept, which would take memory.
  for (std::size_t i = 0; i + 1 < tail.size(); ++i)
    tail[i][std::strlen(tail[i])] = ' ';
  const std::string_view pieces[] = {kTailOpen, {tail[0], joinedSize}, kTailClose};
  quiz::writeAll(STDOUT_FILENO, pieces);
  return true;
}

// "tail: [a b c]\n": the arguments as they are, joined by single spaces, in one write.
void writeTailLine(std::span<char* const> tail) {
  if (tail.empty()) {
    quiz::writeAll(STDOUT_FILENO, "tail: []\n");
  } else if (!writeTailLineInPlace(tail)) {
    writeCopiedTailLine(tail);
  }
}

// The tail as the arguments the program received, which it may change in place.
std::span<char* const> tailArguments(quiz::ArgList tail, char** argv) {
  if (tail.empty())
    return {};
  const char* const* const arguments = argv;
  const auto start = static_cast<std::size_t>(tail.data() - arguments);
  return {argv + start, tail.size()};
}

}  // namespace

// Running out of memory anywhere ends the run with one line instead of an abort; whatever was
// written before it stays written.
int main(int argc, char** argv) {
  // First: the end-to-end tests take SIGPIPE being ignored as the sign that main was reached.
  quiz::ignoreBrokenPipeSignal();
  if (argc > 0 && argv[0] != nullptr)
    outOfMemoryName = argv[0];
  std::set_new_handler(endOutOfMemory);

  quiz::OptionSet& options = quiz::commandLine();
  std::string* wordPtr = options.declare<quiz::StringKind>("word", "foo", quiz::Usage("a string"));
  std::int64_t* numbPtr = options.declare<quiz::IntegerKind>("numb", 42, quiz::Usage("an int"));
  bool* boolPtr = options.declare<quiz::BooleanKind>("fork", false, quiz::Usage("a bool"));
  std::string svar;
  options.bind<quiz::StringKind>(svar, "svar", "bar", quiz::Usage("a string var"));

  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  if (!outcome.completed()) {
    const std::string_view programName = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    quiz::FdSink standardError(STDERR_FILENO);
    return quiz::reportScanStop(outcome, options, programName, standardError);
  }

  writeReportLine("word: ", *wordPtr);
  std::array<char, quiz::internal::kMaxIntegerTextSize> digits;
  writeReportLine("numb: ", quiz::internal::formatInteger(*numbPtr, digits));
  writeReportLine("fork: ", quiz::BooleanKind{}.format(*boolPtr));
  writeReportLine("svar: ", svar);
  writeTailLine(tailArguments(options.tail(), argv));
  return 0;
}
