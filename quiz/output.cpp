#include "quiz/output.hpp"

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace quiz {

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ignoreBrokenPipeSignal() {
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace quiz
