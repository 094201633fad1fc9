// What the units that read files share: a descriptor closed at the end of its scope, and a path
// as messages show it. Private to the library.
#pragma once

#include <string>
#include <string_view>

#include <unistd.h>

#include "quiz/quote.hpp"

namespace quiz::internal {

// A path as messages show it: as given, or quoted when it holds bytes that need it or a colon,
// which would make the "file:line: " that follows it ambiguous.
inline std::string shownPath(std::string_view path) {
  std::string quoted = quote(path);
  if (quoted.size() == path.size() + 2 && path.find(':') == std::string_view::npos)
    return std::string(path);
  return quoted;
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace quiz::internal
