// Configuration files on disk: reading one safely, and where a program's files are.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quiz/config.hpp"
#include "quiz/config/config_parts.hpp"
#include "quiz/internal/file_access.hpp"
#include "quiz/internal/messages.hpp"
#include "quiz/quote.hpp"

namespace quiz {
namespace {

using internal::FileDescriptor;
using internal::shownPath;

// The file's text, or the message saying why there is none; nothing at all for a missing file
// that need not be there.
struct FileText {
  std::string text;
  std::optional<std::string> error;
  bool missing = false;
};

FileText readWhole(std::string_view path, ConfigPresence presence) {
  const std::string shown = shownPath(path);
  const auto failed = [&shown](std::string_view why) {
    return FileText{
        {}, std::string("configuration file ").append(shown).append(": ").append(why), false};
  };
  if (path.find('\0') != std::string_view::npos)
    return failed("a path cannot hold a NUL byte");
  // Not blocking, so that a FIFO without a writer cannot hold the program up before its type
  // is seen; the type is checked on what was opened, so nothing can swap the file in between.
  const std::string terminated(path);
  const FileDescriptor fd(::open(terminated.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    const int error = errno;
    if (error == ENOENT && presence == ConfigPresence::optional)
      return FileText{{}, std::nullopt, true};
    return failed(std::strerror(error));
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0)
    return failed(std::strerror(errno));
  if (S_ISDIR(status.st_mode))
    return failed("is a directory");
  if (!S_ISREG(status.st_mode))
    return failed("is not a regular file");
  const std::string tooLarge =
      std::string("is larger than ").append(std::to_string(kConfigFileBytes >> 20)).append(" MiB");
  const auto stated = static_cast<std::uintmax_t>(status.st_size);
  if (stated > kConfigFileBytes)
    return failed(tooLarge);
  // Sized from the status with a byte to spare, which shows a file that grew since; a file
  // whose status gives no size (as many in /proc) grows its buffer up to the limit.
  FileText file;
  file.text.resize(static_cast<std::size_t>(stated) + 1);
  std::size_t size = 0;
  for (;;) {
    if (size == file.text.size()) {
      if (size > kConfigFileBytes)
        return failed(tooLarge);
      file.text.resize(std::min(std::max<std::size_t>(size * 2, 4096), kConfigFileBytes + 1));
    }
    const ssize_t got = ::read(fd.get(), file.text.data() + size, file.text.size() - size);
    if (got == 0)
      break;
    if (got < 0) {
      if (errno == EINTR)
        continue;
      return failed(std::strerror(errno));
    }
    size += static_cast<std::size_t>(got);
  }
  file.text.resize(size);
  file.text.shrink_to_fit();
  return file;
}

const char* processEnvironment(const char* name) {
  return std::getenv(name);
}

// The variable's value when it is an absolute path, as the XDG rules want: a relative one is
// ignored.
std::optional<std::string> absoluteDirectory(EnvironmentLookup lookup, const char* variable) {
  const char* value = lookup(variable);
  if (value == nullptr || value[0] != '/')
    return std::nullopt;
  return std::string(value);
}

std::string fileIn(std::string directory, std::string_view program) {
  if (!directory.ends_with('/'))
    directory.push_back('/');
  return directory.append(program).append("/config.toml");
}

}  // namespace

ScanOutcome internal::readConfigFileText(std::string_view path, ConfigPresence presence,
                                         std::optional<std::string>& text) {
  FileText file = readWhole(path, presence);
  if (file.error)
    return internal::errorOutcome(*file.error);
  if (!file.missing)
    text = std::move(file.text);
  return {};
}

ScanOutcome readConfigFile(OptionSet& options, std::string_view path, ConfigPresence presence,
                           const ConfigRules& rules) {
  return internal::readConfigFileInto(options, path, presence, rules);
}

ScanOutcome readConfigFiles(OptionSet& options, std::span<const std::string> paths,
                            const ConfigRules& rules) {
  return internal::readConfigFilesInto(options, paths, rules);
}

std::optional<std::string> userConfigFile(std::string_view program, EnvironmentLookup lookup) {
  if (lookup == nullptr)
    lookup = &processEnvironment;
  if (std::optional<std::string> home = absoluteDirectory(lookup, "XDG_CONFIG_HOME"))
    return fileIn(*std::move(home), program);
  if (std::optional<std::string> home = absoluteDirectory(lookup, "HOME"))
    return fileIn(std::move(*home).append("/.config"), program);
  return std::nullopt;
}

std::vector<std::string> configFiles(std::string_view program, EnvironmentLookup lookup) {
  if (lookup == nullptr)
    lookup = &processEnvironment;
  const char* listed = lookup("XDG_CONFIG_DIRS");
  const std::string_view directories =
      listed != nullptr && listed[0] != '\0' ? std::string_view(listed) : "/etc/xdg";
  std::vector<std::string> files;
  for (std::size_t start = 0; start <= directories.size();) {
    const std::size_t colon = std::min(directories.find(':', start), directories.size());
    const std::string_view directory = directories.substr(start, colon - start);
    if (directory.starts_with('/'))
      files.push_back(fileIn(std::string(directory), program));
    start = colon + 1;
  }
  // Listed most important first; read least important first, so that it is overridden.
  std::reverse(files.begin(), files.end());
  if (std::optional<std::string> user = userConfigFile(program, lookup))
    files.push_back(*std::move(user));
  return files;
}

}  // namespace quiz
