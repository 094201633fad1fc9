#include "tests/support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace testsupport {
namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what);
}

// A failed call, with what errno says about it.
[[noreturn]] void failWithErrno(const std::string& what, int error) {
  fail(what + ": " + std::generic_category().message(error));
}

// The parent's side of one redirected stream.
struct Channel {
  Stream mode = Stream::captured;
  int target = -1;         // the child's descriptor: STDOUT_FILENO or STDERR_FILENO
  int readFd = -1;         // captured: the parent reads here
  int childFd = -1;        // what the child gets as `target`, or -1 to close it
  std::size_t filler = 0;  // bytes the parent put in the pipe before the child started
  std::string filePath;
  std::string text;
};

// Writes into the non-blocking `fd` until the pipe behind it is full, and gives the byte count.
std::size_t fillPipe(int fd) {
  const std::string chunk(65536, '#');
  std::size_t filled = 0;
  for (;;) {
    // Partial writes fill whatever room is left, down to the last byte.
    const ssize_t written = write(fd, chunk.data(), chunk.size());
    if (written > 0) {
      filled += static_cast<std::size_t>(written);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return filled;
    } else if (errno != EINTR) {
      failWithErrno("filling a pipe", errno);
    }
  }
}

void prepare(Channel& channel) {
  switch (channel.mode) {
    case Stream::captured:
    case Stream::brokenPipe:
    case Stream::fullNonBlockingPipe: {
      int fds[2];
      if (pipe2(fds, O_CLOEXEC) != 0)
        fail("pipe2");
      channel.childFd = fds[1];
      if (channel.mode == Stream::brokenPipe) {
        close(fds[0]);
      } else {
        channel.readFd = fds[0];
      }
      if (channel.mode == Stream::fullNonBlockingPipe) {
        // The flag belongs to the write end's open file description, which the child shares;
        // the parent's read end stays blocking.
        if (fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK) != 0)
          fail("fcntl O_NONBLOCK");
        channel.filler = fillPipe(fds[1]);
      }
      break;
    }
    case Stream::file: {
      char name[] = "/tmp/run_program_XXXXXX";
      int fd = mkostemp(name, O_CLOEXEC);
      if (fd < 0)
        fail("mkostemp");
      channel.filePath = name;
      channel.childFd = fd;
      break;
    }
    case Stream::closed:
      break;
  }
}

// In the forked child: default SIGPIPE, the redirected streams, the working directory and an
// address-space limit if one is given, then the program; only async-signal-safe calls. A failure
// before the program runs goes back through `errorFd` as an errno value; a successful execve
// closes `errorFd`.
[[noreturn]] void becomeChild(const std::string& path, char* const* args, char* const* environment,
                              std::array<const Channel*, 2> channels,
                              const std::string& workingDirectory,
                              const std::optional<rlim_t>& addressSpaceLimit, int errorFd) {
  struct sigaction defaultAction = {};
  defaultAction.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &defaultAction, nullptr);
  bool ready = true;
  for (const Channel* channel : channels) {
    if (channel->childFd >= 0) {
      ready = ready && dup2(channel->childFd, channel->target) >= 0;
    } else {
      close(channel->target);
    }
  }
  ready = ready && (workingDirectory.empty() || chdir(workingDirectory.c_str()) == 0);
  if (addressSpaceLimit) {
    const rlimit limit = {*addressSpaceLimit, *addressSpaceLimit};
    ready = ready && setrlimit(RLIMIT_AS, &limit) == 0;
    // Starved of address space on purpose, the child may be killed before the program runs; it
    // leaves no core file behind.
    const rlimit noCore = {0, 0};
    ready = ready && setrlimit(RLIMIT_CORE, &noCore) == 0;
  }
  if (ready)
    execve(path.c_str(), args, environment);
  const int error = errno;
  while (write(errorFd, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// Starts the child and returns its pid once it runs the program. When it could not, returns -1
// with the child's errno value in `startError`.
pid_t startChild(const std::string& path, char* const* args, char* const* environment,
                 std::array<const Channel*, 2> channels, const std::string& workingDirectory,
                 const std::optional<rlim_t>& addressSpaceLimit, int& startError) {
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0)
    fail("pipe2");
  const pid_t pid = fork();
  if (pid == 0) {
    close(errorPipe[0]);
    becomeChild(path, args, environment, channels, workingDirectory, addressSpaceLimit,
                errorPipe[1]);
  }
  if (pid < 0) {
    const int error = errno;
    close(errorPipe[0]);
    close(errorPipe[1]);
    failWithErrno("fork", error);
  }
  close(errorPipe[1]);
  int childError = 0;
  ssize_t got = 0;
  while ((got = read(errorPipe[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
  }
  close(errorPipe[0]);
  if (got > 0) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    startError = childError;
    return -1;
  }
  return pid;
}

void drain(std::array<Channel*, 2> channels) {
  for (;;) {
    std::array<pollfd, 2> polled{};
    std::array<Channel*, 2> owners{};
    nfds_t count = 0;
    for (Channel* channel : channels) {
      if (channel->readFd >= 0) {
        polled[count] = {channel->readFd, POLLIN, 0};
        owners[count++] = channel;
      }
    }
    if (count == 0)
      return;
    if (poll(polled.data(), count, -1) < 0) {
      if (errno == EINTR)
        continue;
      fail("poll");
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (polled[i].revents == 0)
        continue;
      char buffer[65536];
      ssize_t got = read(owners[i]->readFd, buffer, sizeof buffer);
      if (got > 0) {
        owners[i]->text.append(buffer, static_cast<std::size_t>(got));
      } else if (got < 0 && errno == EINTR) {
        continue;  // polled again next time round
      } else {
        close(owners[i]->readFd);
        owners[i]->readFd = -1;
      }
    }
  }
}

std::string readFile(const std::string& path) {
  std::string text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    fail("open " + path);
  char buffer[65536];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

// The signals the ended but not yet reaped child `pid` ignored, from its SigIgn line.
std::uint64_t ignoredSignalsOf(pid_t pid) {
  siginfo_t info = {};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR)
      failWithErrno("waitid", errno);
  }
  const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
  const std::string_view key = "\nSigIgn:";
  const std::size_t at = status.find(key);
  if (at == std::string::npos)
    fail("no SigIgn line for the ended child");
  return std::strtoull(status.c_str() + at + key.size(), nullptr, 16);
}

// The given entries, plus the sanitizer settings of this process that they do not set: in a
// sanitizer build the child then runs under the same checks as the test.
std::vector<std::string> childEnvironment(std::vector<std::string> entries) {
  for (std::string name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* value = std::getenv(name.c_str());
    name += '=';
    bool given = false;
    for (const std::string& entry : entries)
      given = given || entry.starts_with(name);
    if (value != nullptr && !given)
      entries.push_back(name + value);
  }
  return entries;
}

}  // namespace

RunResult runProgram(const std::string& path, const std::vector<std::string>& argv,
                     const RunOptions& options) {
  // A writer into a broken pipe must see EPIPE, not die of SIGPIPE inherited from us.
  signal(SIGPIPE, SIG_IGN);

  Channel out;
  out.mode = options.out;
  out.target = STDOUT_FILENO;
  Channel err;
  err.mode = options.err;
  err.target = STDERR_FILENO;
  prepare(out);
  prepare(err);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const std::vector<std::string> entries = childEnvironment(options.environment);
  std::vector<char*> environment;
  for (const std::string& entry : entries) {
    environment.push_back(const_cast<char*>(entry.c_str()));
  }
  environment.push_back(nullptr);

  int startError = 0;
  const pid_t pid = startChild(path, args.data(), environment.data(), {&out, &err},
                               options.workingDirectory, options.addressSpaceLimit, startError);
  for (Channel* channel : {&out, &err}) {
    if (channel->childFd >= 0)
      close(channel->childFd);
  }
  if (pid < 0) {
    for (Channel* channel : {&out, &err}) {
      if (channel->readFd >= 0)
        close(channel->readFd);
      if (!channel->filePath.empty())
        unlink(channel->filePath.c_str());
    }
    if (!options.addressSpaceLimit)
      failWithErrno("starting " + path, startError);
    RunResult result;
    result.startError = startError;
    return result;
  }

  // A full pipe stays full for a while, so that the child's writes find it full.
  if (out.filler > 0 || err.filler > 0)
    std::this_thread::sleep_for(options.drainDelay);
  drain({&out, &err});
  const std::uint64_t ignoredSignals = ignoredSignalsOf(pid);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      failWithErrno("waitpid", errno);
  }

  RunResult result;
  for (Channel* channel : {&out, &err}) {
    if (channel->mode == Stream::file) {
      channel->text = readFile(channel->filePath);
      unlink(channel->filePath.c_str());
    }
    if (channel->text.size() < channel->filler)
      fail("a full pipe gave back less than it was filled with");
    channel->text.erase(0, channel->filler);
  }
  result.out = std::move(out.text);
  result.err = std::move(err.text);
  if (WIFEXITED(status))
    result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    result.signal = WTERMSIG(status);
  result.ignoredSignals = ignoredSignals;
  return result;
}

}  // namespace testsupport
