// quiz: declares four typed options, scans the command line and reports what it found.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "convert.hpp"
#include "options.hpp"
#include "output.hpp"

namespace {

// Each report line reaches standard output as one write.
void writeReportLine(std::string_view label, std::string_view value) {
  std::string line;
  line.reserve(label.size() + value.size() + 2);
  line.append(label).append(" ").append(value).append("\n");
  quiz::writeAll(STDOUT_FILENO, line);
}

// Bytes gathered for one write, growing by doubling. The tail line is built here rather than in
// a std::string, whose bookkeeping on every append cost 47 of the 62 instructions per argument
// of a tail of short arguments (callgrind); this keeps to a length, a check and a copy.
class LineBuffer {
 public:
  void append(std::string_view bytes) {
    if (bytes.size() > capacity_ - size_)
      grow(bytes.size());
    std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void append(char byte) {
    if (size_ == capacity_)
      grow(1);
    data_[size_++] = byte;
  }
  std::string_view text() const { return {data_.get(), size_}; }

 private:
  void grow(std::size_t needed) {
    const std::size_t capacity = std::max({2 * capacity_, size_ + needed, std::size_t{256}});
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0)
      std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// "tail: [a b c]\n": the arguments as they are, joined by single spaces, written at once.
void writeTailLine(quiz::ArgList args) {
  LineBuffer line;
  line.append("tail: [");
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0)
      line.append(' ');
    line.append(args[i]);
  }
  line.append("]\n");
  quiz::writeAll(STDOUT_FILENO, line.text());
}

}  // namespace

int main(int argc, char** argv) {
  quiz::ignoreBrokenPipeSignal();

  quiz::OptionSet& options = quiz::commandLine();
  std::string* wordPtr = options.declareString("word", "foo", "a string");
  std::int64_t* numbPtr = options.declareInteger("numb", 42, "an int");
  bool* boolPtr = options.declareBoolean("fork", false, "a bool");
  std::string svar;
  options.bindString(svar, "svar", "bar", "a string var");

  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  if (!outcome.completed()) {
    const std::string_view programName = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    quiz::FdSink standardError(STDERR_FILENO);
    return quiz::reportScanStop(outcome, options, programName, standardError);
  }

  writeReportLine("word:", *wordPtr);
  writeReportLine("numb:", quiz::formatInteger(*numbPtr));
  writeReportLine("fork:", *boolPtr ? "true" : "false");
  writeReportLine("svar:", svar);
  writeTailLine(options.tail());
  return 0;
}
