#include "quiz/sources/option_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quiz/quote.hpp"

namespace quiz::internal {
namespace {

// A path as messages show it: as given, or quoted when it holds bytes that need it.
std::string shownPath(std::string_view path) {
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

// The whole content of `fd`, with one byte to spare at the end; or errno's value; or, past
// `limit` bytes, tooLarge. Reading stops early at a NUL byte, which makes the file an error
// anyway: a device that gives zeros forever ends soon.
struct Content {
  std::unique_ptr<char[]> text;
  std::size_t size = 0;
  int error = 0;
  bool tooLarge = false;
};

Content readAll(int fd, std::size_t limit) {
  Content content;
  std::size_t capacity = 4096;
  content.text = std::make_unique<char[]>(capacity + 1);
  for (;;) {
    if (content.size == capacity) {
      capacity *= 2;
      auto grown = std::make_unique<char[]>(capacity + 1);
      std::memcpy(grown.get(), content.text.get(), content.size);
      content.text = std::move(grown);
    }
    const std::size_t wanted = std::min(capacity, limit + 1) - content.size;
    const ssize_t got = ::read(fd, content.text.get() + content.size, wanted);
    if (got == 0)
      return content;
    if (got < 0) {
      if (errno == EINTR)
        continue;
      content.error = errno;
      return content;
    }
    const bool nulByte = std::memchr(content.text.get() + content.size, '\0',
                                     static_cast<std::size_t>(got)) != nullptr;
    content.size += static_cast<std::size_t>(got);
    content.tooLarge = content.size > limit;
    if (nulByte || content.tooLarge)
      return content;
  }
}

bool isBlank(char byte) {
  return byte == ' ' || byte == '\t';
}

// Whether `args` begins among the elements of `list`.
bool startsIn(std::span<const char* const> args, const std::vector<const char*>& list) {
  const std::less<const char* const*> before;
  return !args.empty() && !before(args.data(), list.data()) &&
         before(args.data(), list.data() + list.size());
}

}  // namespace

void OptionFileReader::startScan(Arguments next) {
  if (!holdsAnyOf(next))
    clear();
  filesThisScan_ = 0;
  bytesThisScan_ = 0;
}

void OptionFileReader::clear() {
  files_.clear();
  byText_.clear();
  list_.clear();
  start_ = 0;
}

bool OptionFileReader::holdsAnyOf(Arguments args) const {
  if (files_.empty() || args.empty())
    return false;
  if (startsIn(args, list_))
    return true;
  return std::any_of(args.begin(), args.end(),
                     [this](const char* argument) { return fileOf(argument) != nullptr; });
}

const OptionFileReader::File* OptionFileReader::fileOf(const char* argument) const {
  // The file whose text starts last at or before the argument, if the argument lies in it.
  auto after = byText_.upper_bound(argument);
  if (after == byText_.begin())
    return nullptr;
  const File* file = std::prev(after)->second;
  const std::less<const char*> before;
  return before(argument, file->text.get() + file->size + 1) ? file : nullptr;
}

std::string OptionFileReader::placeOf(const char* argument) const {
  const File* file = fileOf(argument);
  if (file == nullptr)
    return {};
  const auto at = std::lower_bound(file->arguments.begin(), file->arguments.end(), argument,
                                   std::less<const char*>());
  if (at == file->arguments.end() || *at != argument)
    return {};
  const std::size_t line = file->lines[static_cast<std::size_t>(at - file->arguments.begin())];
  return shownPath(file->path) + ":" + std::to_string(line) + ": ";
}

std::string OptionFileReader::splitLines(File& file) {
  char* const text = file.text.get();
  std::size_t line = 1;
  for (std::size_t start = 0; start < file.size; ++line) {
    std::size_t end = start;
    while (end < file.size && text[end] != '\n')
      ++end;
    const std::size_t next = end + 1;
    if (std::memchr(text + start, '\0', end - start) != nullptr)
      return shownPath(file.path) + ":" + std::to_string(line) +
             ": a NUL byte, which no argument can hold";
    if (end > start && text[end - 1] == '\r')
      --end;
    text[end] = '\0';  // the line feed, the carriage return, or the byte to spare at the end
    std::size_t first = start;
    while (first < end && isBlank(text[first]))
      ++first;
    if (first < end && text[first] != '#') {
      file.arguments.push_back(text + start);
      file.lines.push_back(line);
    }
    start = next;
  }
  return {};
}

OptionFileReader::Arguments OptionFileReader::splice(std::span<const char* const> inserted,
                                                     Arguments rest) {
  const bool restIsOurs =
      !list_.empty() && rest.data() + rest.size() == list_.data() + list_.size();
  if (restIsOurs) {
    const auto restStart = static_cast<std::size_t>(rest.data() - list_.data());
    if (inserted.size() <= restStart) {
      start_ = restStart - inserted.size();
      std::copy(inserted.begin(), inserted.end(), list_.begin() + static_cast<long>(start_));
      return {list_.data() + start_, list_.size() - start_};
    }
  }
  // A new list with as much room again at its front, so that a run of files that each name the
  // next copies the rest only now and then.
  const std::size_t room = inserted.size() + rest.size();
  std::vector<const char*> grown(room + room);
  std::copy(inserted.begin(), inserted.end(), grown.begin() + static_cast<long>(room));
  std::copy(rest.begin(), rest.end(), grown.begin() + static_cast<long>(room + inserted.size()));
  list_ = std::move(grown);
  start_ = room;
  return {list_.data() + start_, list_.size() - start_};
}

OptionFileReader::Expanded OptionFileReader::expand(Arguments args, std::size_t at) {
  const char* const argument = args[at];
  const std::string place = placeOf(argument);
  const File* parent = place.empty() ? nullptr : fileOf(argument);
  const std::string_view path(argument + 1);
  const auto failed = [&](std::string why) {
    return Expanded{{}, place + "option file " + quote(path) + " " + why};
  };
  if (parent != nullptr && parent->depth == kOptionFileDepth)
    return failed("would nest deeper than " + std::to_string(kOptionFileDepth) + " files");
  if (filesThisScan_ == kOptionFilesPerScan)
    return failed("would make more than " + std::to_string(kOptionFilesPerScan) +
                  " files read in one scan");

  const FileDescriptor fd(::open(argument + 1, O_RDONLY | O_CLOEXEC | O_NOCTTY));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) {
    const int error = errno;  // before building the message can touch it
    return {{}, place + "cannot read option file " + quote(path) + ": " + std::strerror(error)};
  }
  for (const File* outer = parent; outer != nullptr;
       outer = outer->parent ? files_[*outer->parent].get() : nullptr) {
    if (outer->device == status.st_dev && outer->inode == status.st_ino)
      return failed("includes itself");
  }
  constexpr std::size_t kBytesPerScan = kOptionFileMebibytesPerScan << 20;
  Content content = readAll(fd.get(), kBytesPerScan - bytesThisScan_);
  if (content.error != 0)
    return {{},
            place + "cannot read option file " + quote(path) + ": " + std::strerror(content.error)};
  if (content.tooLarge)
    return failed("would take the files read in one scan past " +
                  std::to_string(kOptionFileMebibytesPerScan) + " MiB");
  ++filesThisScan_;
  bytesThisScan_ += content.size;

  auto file = std::make_unique<File>();
  file->path = path;
  file->device = status.st_dev;
  file->inode = status.st_ino;
  file->index = files_.size();
  if (parent != nullptr)
    file->parent = parent->index;
  file->depth = parent != nullptr ? parent->depth + 1 : 1;
  file->text = std::move(content.text);
  file->size = content.size;
  if (std::string error = splitLines(*file); !error.empty())
    return {{}, std::move(error)};
  byText_.emplace(file->text.get(), file.get());
  files_.push_back(std::move(file));
  return {splice(files_.back()->arguments, args.subspan(at + 1)), {}};
}

}  // namespace quiz::internal
