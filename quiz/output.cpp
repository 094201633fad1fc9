#include "quiz/output.hpp"

#include <array>
#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

namespace quiz {
namespace {

// Waits until `fd` can take more bytes. False when it never will: poll failed, or the descriptor
// reports an error, a hang-up or that it is not open.
bool waitUntilWritable(int fd) {
  pollfd polled{fd, POLLOUT, 0};
  for (;;) {
    if (::poll(&polled, 1, -1) < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    if ((polled.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
      return false;
    if ((polled.revents & POLLOUT) != 0)
      return true;
  }
}

// Whether to call write again after a call that returned `result` without moving any bytes:
// yes after an interruption, and after a non-blocking descriptor was full and has room again.
// A call that wrote nothing and reported no error would do the same again: give up.
bool retryAfter(int fd, ssize_t result) {
  if (result == 0)
    return false;
  if (errno == EINTR)
    return true;
  if (errno == EAGAIN || errno == EWOULDBLOCK)
    return waitUntilWritable(fd);
  return false;
}

}  // namespace

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
    } else if (!retryAfter(fd, written)) {
      return;
    }
  }
}

void writeAll(int fd, std::span<const std::string_view> pieces) {
  // The first byte not yet written is pieces[index][offset].
  std::size_t index = 0;
  std::size_t offset = 0;
  for (;;) {
    while (index < pieces.size() && offset == pieces[index].size()) {
      ++index;
      offset = 0;
    }
    if (index == pieces.size())
      return;
    // At most 16 of the pieces left per call; the rest go in the next.
    std::array<iovec, 16> batch;
    int count = 0;
    for (std::size_t i = index; i < pieces.size() && count < static_cast<int>(batch.size()); ++i) {
      const std::string_view piece = pieces[i].substr(i == index ? offset : 0);
      if (!piece.empty())
        batch[static_cast<std::size_t>(count++)] = {const_cast<char*>(piece.data()), piece.size()};
    }
    const ssize_t written = ::writev(fd, batch.data(), count);
    if (written <= 0) {
      if (!retryAfter(fd, written))
        return;
      continue;
    }
    for (auto left = static_cast<std::size_t>(written); left > 0;) {
      const std::size_t rest = pieces[index].size() - offset;
      if (left < rest) {
        offset += left;
        left = 0;
      } else {
        left -= rest;
        ++index;
        offset = 0;
      }
    }
  }
}

void ignoreBrokenPipeSignal() {
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace quiz
