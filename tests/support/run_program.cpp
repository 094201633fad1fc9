#include "tests/support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what);
}

// The parent's side of one redirected stream.
struct Channel {
  Stream mode = Stream::captured;
  int readFd = -1;   // captured: the parent reads here
  int childFd = -1;  // what the child gets as its descriptor, or -1 to close it
  std::string filePath;
  std::string text;
};

void prepare(Channel& channel, int target, posix_spawn_file_actions_t& actions) {
  switch (channel.mode) {
    case Stream::captured:
    case Stream::brokenPipe: {
      int fds[2];
      if (pipe2(fds, O_CLOEXEC) != 0)
        fail("pipe2");
      channel.childFd = fds[1];
      if (channel.mode == Stream::brokenPipe) {
        close(fds[0]);
      } else {
        channel.readFd = fds[0];
      }
      posix_spawn_file_actions_adddup2(&actions, channel.childFd, target);
      break;
    }
    case Stream::file: {
      char name[] = "/tmp/run_program_XXXXXX";
      int fd = mkostemp(name, O_CLOEXEC);
      if (fd < 0)
        fail("mkostemp");
      channel.filePath = name;
      channel.childFd = fd;
      posix_spawn_file_actions_adddup2(&actions, fd, target);
      break;
    }
    case Stream::closed:
      posix_spawn_file_actions_addclose(&actions, target);
      break;
  }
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
    if (poll(polled.data(), count, -1) < 0)
      fail("poll");
    for (nfds_t i = 0; i < count; ++i) {
      if (polled[i].revents == 0)
        continue;
      char buffer[65536];
      ssize_t got = read(owners[i]->readFd, buffer, sizeof buffer);
      if (got > 0) {
        owners[i]->text.append(buffer, static_cast<std::size_t>(got));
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
  Channel err;
  err.mode = options.err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  prepare(out, STDOUT_FILENO, actions);
  prepare(err, STDERR_FILENO, actions);
  if (!options.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
  }

  // The child starts with default signal dispositions, SIGPIPE included.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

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

  pid_t pid = 0;
  int spawned =
      posix_spawn(&pid, path.c_str(), &actions, &attributes, args.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  for (Channel* channel : {&out, &err}) {
    if (channel->childFd >= 0)
      close(channel->childFd);
  }
  if (spawned != 0)
    fail("posix_spawn " + path);

  drain({&out, &err});
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }

  RunResult result;
  for (Channel* channel : {&out, &err}) {
    if (channel->mode == Stream::file) {
      channel->text = readFile(channel->filePath);
      unlink(channel->filePath.c_str());
    }
  }
  result.out = std::move(out.text);
  result.err = std::move(err.text);
  if (WIFEXITED(status))
    result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    result.signal = WTERMSIG(status);
  return result;
}

}  // namespace testsupport
