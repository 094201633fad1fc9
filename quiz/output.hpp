// Unbuffered text output: every piece reaches its file descriptor as soon as it is formed.
#pragma once

#include <string_view>

namespace quiz {

// Receives pieces of text in order. Writers pass whole pieces (a line, a usage entry) so that
// a sink that forwards each piece at once shows the user whole pieces.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view piece) = 0;
};

// Writes all of `text` to `fd`, continuing after short writes and interrupted calls. Failures
// (a closed descriptor, a broken pipe) are ignored: the program's result never depends on them.
void writeAll(int fd, std::string_view text);

// A sink that writes each piece straight to a file descriptor.
class FdSink final : public TextSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view piece) override { writeAll(fd_, piece); }

 private:
  int fd_;
};

// A reader that has gone away must not kill the process: writes then fail with EPIPE, which
// writeAll ignores, instead of raising SIGPIPE.
void ignoreBrokenPipeSignal();

}  // namespace quiz
