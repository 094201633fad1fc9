// Unbuffered text output: every piece reaches its file descriptor as soon as it is formed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace quiz {

// Receives pieces of text in order. Writers pass whole pieces (a line, a usage entry) so that
// a sink that forwards each piece at once shows the user whole pieces.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view piece) = 0;
};

// A sink that writes each piece straight to a file descriptor.
class FdSink final : public TextSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  int fd() const { return fd_; }
  void write(std::string_view piece) override;  // writeAll, below

 private:
  int fd_;
};

// A sink that collects everything written to it in one string: for tests, and for programs that
// show the usage listing or a message somewhere other than a file descriptor.
class StringSink final : public TextSink {
 public:
  void write(std::string_view piece) override { text_.append(piece); }
  const std::string& text() const { return text_; }
  // Hands over what was collected and starts again empty.
  std::string take() { return std::exchange(text_, {}); }

 private:
  std::string text_;
};

// ---------------------------------------------------------------------------------------------
// Plumbing: the writes that the sinks, the library and its programs are built on. A program that
// declares and scans options reaches them through the sinks and need not call them.

// Writes all of `text` to `fd`, continuing after short writes and interrupted calls. When `fd`
// is non-blocking and cannot take more bytes yet, waits until it can: the reader is still there
// and will take them. Failures (a closed descriptor, a broken pipe, a full disk, a write that
// makes no progress) end the write and are otherwise ignored: the program's result never
// depends on them.
void writeAll(int fd, std::string_view text);

// Writes the pieces one after the other, as one write where the descriptor takes them at once,
// with the same waiting and the same failures as above. Allocates nothing, so it serves where
// memory has run out.
void writeAll(int fd, std::span<const std::string_view> pieces);

// A reader that has gone away must not kill the process: writes then fail with EPIPE, which
// writeAll ignores, instead of raising SIGPIPE.
void ignoreBrokenPipeSignal();

inline void FdSink::write(std::string_view piece) {
  writeAll(fd_, piece);
}

}  // namespace quiz
