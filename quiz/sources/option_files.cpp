#include "quiz/sources/option_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quiz/internal/file_access.hpp"
#include "quiz/quote.hpp"

namespace quiz::internal {
namespace {

// What a scan's files may take of memory: their bytes, and the reader's words for each argument
// (docs/environment-and-files.md), at most four times the bytes allowed.
constexpr std::size_t kBytesPerScan = kOptionFileMebibytesPerScan << 20;
static_assert(sizeof(const char*) + sizeof(std::uint32_t) + 4 * sizeof(const char*) <=
              kOptionFileBytesPerArgument);
static_assert(kBytesPerScan + kOptionFileArgumentsPerScan * kOptionFileBytesPerArgument <=
              4 * kBytesPerScan);

// The whole content of `fd`, with one byte to spare at the end; or errno's value; or, past
// `limit` bytes, tooLarge. The buffer never holds more than `limit` + 1 bytes and the one to
// spare: a regular file's is sized from its status (and one byte more, to see whether it grew
// since), any other's doubles from 4 KiB. Reading stops early at a NUL byte, which makes the
// file an error anyway: a device that gives zeros forever ends soon.
struct Content {
  std::unique_ptr<char[], FreeBytes> text;
  std::size_t size = 0;
  int error = 0;
  bool tooLarge = false;
};

// Gives the content's buffer room for `capacity` bytes and the one to spare, keeping what it
// holds; false, with the error, when there is no memory for it.
bool resize(Content& content, std::size_t capacity) {
  void* const resized = std::realloc(content.text.get(), capacity + 1);
  if (resized == nullptr) {
    content.error = ENOMEM;
    return false;
  }
  static_cast<void>(content.text.release());
  content.text.reset(static_cast<char*>(resized));
  return true;
}

Content readAll(int fd, const struct stat& status, std::size_t limit) {
  Content content;
  const bool regular = S_ISREG(status.st_mode);
  const auto stated = static_cast<std::uintmax_t>(status.st_size);
  if (regular && stated > limit) {
    content.tooLarge = true;
    return content;
  }
  // A regular file whose status gives no size, as many in /proc, is read as a pipe is.
  std::size_t capacity = regular && stated > 0 ? static_cast<std::size_t>(stated) + 1
                                               : std::min<std::size_t>(4096, limit + 1);
  if (!resize(content, capacity))
    return content;
  for (;;) {
    if (content.size == capacity) {  // then capacity <= limit: more would have been tooLarge
      capacity = std::min(capacity * 2, limit + 1);
      if (!resize(content, capacity))
        return content;
    }
    const ssize_t got = ::read(fd, content.text.get() + content.size, capacity - content.size);
    if (got == 0)
      break;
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
    if (content.tooLarge)
      return content;
    if (nulByte)
      break;
  }
  // A doubled buffer gives back its room to spare; if it cannot, it keeps it.
  if (capacity > content.size) {
    if (void* const shrunk = std::realloc(content.text.get(), content.size + 1)) {
      static_cast<void>(content.text.release());
      content.text.reset(static_cast<char*>(shrunk));
    }
  }
  return content;
}

// The length of a UTF-8 byte-order mark at the start of `text`, which is no part of the first
// line: 3 or 0.
std::size_t byteOrderMark(const char* text, std::size_t size) {
  return size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

// Calls each(start, end, line) for each line of a file's text, [start, end) being its bytes
// without the line feed and a carriage return before it, until `each` gives false. `each` may
// write text[end].
template <typename Each>
void forEachLine(const char* text, std::size_t size, Each each) {
  std::uint32_t line = 1;
  for (std::size_t start = byteOrderMark(text, size); start < size; ++line) {
    const void* const feed = std::memchr(text + start, '\n', size - start);
    std::size_t end =
        feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - text) : size;
    const std::size_t next = end + 1;
    if (end > start && text[end - 1] == '\r')
      --end;
    if (!each(start, end, line))
      return;
    start = next;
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
  argumentsThisScan_ = 0;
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

std::string OptionFileReader::splitLines(File& file, std::size_t allowed) {
  char* const text = file.text.get();
  // Blank lines and comments hold no argument.
  const auto holdsArgument = [text](std::size_t start, std::size_t end) {
    std::size_t first = start;
    while (first < end && isBlank(text[first]))
      ++first;
    return first < end && text[first] != '#';
  };
  // First the errors and the count, so that the lists take no more room than they need.
  std::string error;
  std::size_t count = 0;
  const auto placed = [&file](std::uint32_t line, std::string_view message) {
    return shownPath(file.path) + ":" + std::to_string(line) + ": " + std::string(message);
  };
  forEachLine(text, file.size, [&](std::size_t start, std::size_t end, std::uint32_t line) {
    if (std::memchr(text + start, '\0', end - start) != nullptr)
      error = placed(line, "a NUL byte, which no argument can hold");
    else if (holdsArgument(start, end) && count++ == allowed)
      error = placed(line, "more than " + std::to_string(kOptionFileArgumentsPerScan) +
                               " arguments read from option files in one scan");
    return error.empty();
  });
  if (!error.empty())
    return error;
  file.arguments.reserve(count);
  file.lines.reserve(count);
  forEachLine(text, file.size, [&](std::size_t start, std::size_t end, std::uint32_t line) {
    // The line feed, the carriage return, or the byte to spare at the end.
    text[end] = '\0';
    if (holdsArgument(start, end)) {
      file.arguments.push_back(text + start);
      file.lines.push_back(line);
    }
    return true;
  });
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
  Content content = readAll(fd.get(), status, kBytesPerScan - bytesThisScan_);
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
  if (std::string error = splitLines(*file, kOptionFileArgumentsPerScan - argumentsThisScan_);
      !error.empty())
    return {{}, std::move(error)};
  argumentsThisScan_ += file->arguments.size();
  byText_.emplace(file->text.get(), file.get());
  files_.push_back(std::move(file));
  return {splice(files_.back()->arguments, args.subspan(at + 1)), {}};
}

}  // namespace quiz::internal
