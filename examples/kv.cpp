// kv: a key-value store in a text file, and a tool made of commands in the GNU style.
//
//   kv [--db FILE] COMMAND ...
//   kv put KEY VALUE       stores a value, replacing any
//   kv get KEY             prints the value, or exits 1
//   kv list [--prefix P]   prints KEY=VALUE lines in byte order of keys
//   kv rm KEY...           removes keys; exits 1 if any was absent
//   kv help [COMMAND]      the listing, as --help anywhere
//
// The store is a file of KEY<TAB>VALUE lines. A write replaces it whole: a new file made beside
// it, written, flushed to the disk and renamed over it, so that an interrupted kv leaves the old
// store or the new one, never part of either.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quiz/commands.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/quote.hpp"
#include "quiz/settings.hpp"

namespace {

constexpr int kFailure = 1;
constexpr int kUsageError = 2;

quiz::FdSink out(STDOUT_FILENO);
quiz::FdSink err(STDERR_FILENO);

using Store = std::map<std::string, std::string>;  // byte order of keys

int fail(int status, std::string_view message) {
  err.write(std::string("kv: ").append(message).append("\n"));
  return status;
}

std::string systemFailure(std::string_view what, const std::string& path) {
  return std::string(what)
      .append(" ")
      .append(quiz::quote(path))
      .append(": ")
      .append(std::strerror(errno));
}

// The store's lines, or why it cannot be read. A store that does not exist yet is empty.
struct Loaded {
  Store store;
  std::optional<std::string> failure;
};

Loaded load(const std::string& path) {
  Loaded loaded;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT)
      loaded.failure = systemFailure("cannot read", path);
    return loaded;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      loaded.failure = systemFailure("cannot read", path);
      close(fd);
      return loaded;
    }
    if (got == 0)
      break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  std::size_t lineNumber = 0;
  for (std::size_t at = 0; at < text.size();) {
    ++lineNumber;
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line(text.data() + at, end - at);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || line.find('\0') != std::string_view::npos) {
      loaded.failure = std::string("store ")
                           .append(quiz::quote(path))
                           .append(" is damaged at line " + std::to_string(lineNumber));
      return loaded;
    }
    loaded.store.insert_or_assign(std::string(line.substr(0, tab)),
                                  std::string(line.substr(tab + 1)));
    at = end + 1;
  }
  return loaded;
}

bool writeWhole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote <= 0)
      return false;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// A new file in the store's folder, made only if no such file exists, with the permissions a new
// file gets; written, flushed to the disk, then renamed over the store. Gives why it failed.
std::optional<std::string> save(const std::string& path, const Store& store) {
  std::string text;
  for (const auto& [key, value] : store)
    text.append(key).append("\t").append(value).append("\n");
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0)
    return systemFailure("cannot write beside", path);
  const mode_t mask = umask(0);
  umask(mask);
  bool saved = fchmod(fd, 0666 & ~mask) == 0 && writeWhole(fd, text) && fsync(fd) == 0;
  int failure = saved ? 0 : errno;
  if (close(fd) != 0 && saved) {
    saved = false;
    failure = errno;
  }
  if (saved && rename(temporary.c_str(), path.c_str()) != 0) {
    saved = false;
    failure = errno;
  }
  if (!saved) {
    unlink(temporary.c_str());
    errno = failure;
    return systemFailure("cannot write", path);
  }
  // The rename itself reaches the disk with the folder.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return std::nullopt;
}

// A key or value the store's lines cannot hold. No argument holds a NUL byte; a string that
// reached here through other means may.
bool fitsInStore(std::string_view text) {
  return text.find_first_of(std::string_view("\t\n\0", 3)) == std::string_view::npos;
}

std::optional<int> refuseUnfit(std::string_view what, const std::string& text) {
  if (fitsInStore(text))
    return std::nullopt;
  return fail(kUsageError, std::string(what)
                               .append(" ")
                               .append(quiz::quote(text))
                               .append(" holds a tab, a line feed or a NUL byte"));
}

}  // namespace

int main(int argc, char** argv) {
  quiz::CommandTree kv("kv",
                       quiz::Settings{.shortErrors = true,
                                      .description = "Keep values by key in a text file.",
                                      .style = quiz::Style::gnu},
                       quiz::CommandSettings{.globalOptions = true, .helpCommand = true});
  std::string db;
  quiz::OptionSet& global = kv.root().options();
  global.bind<quiz::StringKind>(db, "db", "kv.db", quiz::Usage("the store"));
  global.setPlaceholder("db", "FILE");
  global.setEnvironmentVariable("db", "KV_DB");

  quiz::Command& put = kv.root().addCommand("put", "store a value, replacing any");
  std::string* putKey = put.options().declarePositional<quiz::StringKind>(
      "KEY", "", quiz::Usage("the key"), quiz::Presence::required);
  std::string* putValue = put.options().declarePositional<quiz::StringKind>(
      "VALUE", "", quiz::Usage("the value"), quiz::Presence::required);
  put.setHandler([&](const quiz::CommandOutcome&) {
    if (std::optional<int> refused = refuseUnfit("key", *putKey))
      return *refused;
    if (std::optional<int> refused = refuseUnfit("value", *putValue))
      return *refused;
    Loaded loaded = load(db);
    if (loaded.failure)
      return fail(kFailure, *loaded.failure);
    loaded.store.insert_or_assign(*putKey, *putValue);
    if (std::optional<std::string> failure = save(db, loaded.store))
      return fail(kFailure, *failure);
    return 0;
  });

  quiz::Command& get = kv.root().addCommand("get", "print a value");
  std::string* getKey = get.options().declarePositional<quiz::StringKind>(
      "KEY", "", quiz::Usage("the key"), quiz::Presence::required);
  get.setHandler([&](const quiz::CommandOutcome&) {
    const Loaded loaded = load(db);
    if (loaded.failure)
      return fail(kFailure, *loaded.failure);
    const auto found = loaded.store.find(*getKey);
    if (found == loaded.store.end())
      return fail(kFailure, "no such key: " + *getKey);
    out.write(found->second + "\n");
    return 0;
  });

  quiz::Command& list = kv.root().addCommand("list", "print KEY=VALUE lines in byte order of keys");
  std::string* prefix = list.options().declare<quiz::StringKind>(
      "prefix", "", quiz::Usage("only keys that begin with it"));
  list.options().setPlaceholder("prefix", "P");
  list.setHandler([&](const quiz::CommandOutcome&) {
    const Loaded loaded = load(db);
    if (loaded.failure)
      return fail(kFailure, *loaded.failure);
    std::string lines;
    for (auto at = loaded.store.lower_bound(*prefix);
         at != loaded.store.end() && at->first.starts_with(*prefix); ++at)
      lines.append(at->first).append("=").append(at->second).append("\n");
    out.write(lines);
    return 0;
  });

  quiz::Command& rm = kv.root().addCommand("rm", "remove keys");
  std::vector<std::string>* keys = rm.options().declareVariadic<quiz::StringKind>(
      "KEY", quiz::Usage("the keys"), quiz::Presence::required);
  rm.setHandler([&](const quiz::CommandOutcome&) {
    Loaded loaded = load(db);
    if (loaded.failure)
      return fail(kFailure, *loaded.failure);
    int status = 0;
    bool removed = false;
    for (const std::string& key : *keys) {
      if (loaded.store.erase(key) == 0)
        status = fail(kFailure, "no such key: " + key);
      else
        removed = true;
    }
    if (!removed)
      return status;
    if (std::optional<std::string> failure = save(db, loaded.store))
      return fail(kFailure, *failure);
    return status;
  });

  return kv.run(quiz::argumentsAfterProgramName(argc, argv), err, out);
}
