// Runs a built program as a child process and captures what it writes, for end-to-end tests.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Where one of the child's output streams goes.
enum class Stream {
  captured,    // a pipe the parent reads to the end
  file,        // a temporary regular file, read back after the child ends
  closed,      // the descriptor is closed in the child
  brokenPipe,  // a pipe whose read end is already closed, so writes fail with EPIPE
  // A pipe that is already full when the child starts, with O_NONBLOCK set on the child's end
  // (so its writes fail with EAGAIN until there is room). The parent starts reading only after
  // RunOptions::drainDelay, then reads to the end; what it filled the pipe with is dropped.
  fullNonBlockingPipe,
};

struct RunOptions {
  Stream out = Stream::captured;
  Stream err = Stream::captured;
  std::string workingDirectory;  // empty: the test's own
  // NAME=value entries; the child gets only these, plus the test's own ASAN_OPTIONS,
  // UBSAN_OPTIONS and LSAN_OPTIONS where they are set and not given here.
  std::vector<std::string> environment;
  // How long a fullNonBlockingPipe stays full after the child has started.
  std::chrono::milliseconds drainDelay{150};
  // The child's address-space limit (RLIMIT_AS, soft and hard), set before it executes the
  // program; none when empty. Under a limit the program may fail to start at all, which the
  // result then tells (RunResult::startError) instead of runProgram throwing.
  std::optional<rlim_t> addressSpaceLimit;
};

struct RunResult {
  std::string out;      // empty unless the stream was captured or a file
  std::string err;      // likewise
  int exitStatus = -1;  // -1 when the child was ended by a signal
  int signal = 0;       // the signal that ended the child, or 0
  // The signals the child ignored when it ended, bit n - 1 for signal n. It inherits what the
  // test ignores except SIGPIPE, which starts at its default: that bit tells whether the program
  // set it to be ignored.
  std::uint64_t ignoredSignals = 0;
  // The errno value of an execve that failed under an address-space limit; the rest is then
  // empty. 0 when the program ran.
  int startError = 0;
};

// Starts `path` with exactly `argv` as its argument vector (argv[0] included; an empty vector
// gives the child an empty argument vector) and the environment of `options`, and waits for it.
RunResult runProgram(const std::string& path, const std::vector<std::string>& argv,
                     const RunOptions& options = {});

}  // namespace testsupport
