// Option files: an argument "@path" replaced by the arguments in the file, one per line. Private
// to the library; the settings' scan uses it (docs/environment-and-files.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quiz/sources/option_file_limits.hpp"

namespace quiz::internal {

// Frees what malloc gave. A file's text is read with malloc and realloc, so that running out of
// memory is an error the scan reports, and a buffer that grows need not always be copied.
struct FreeBytes {
  void operator()(char* bytes) const { std::free(bytes); }
};

// Reads the files of one scan and keeps their arguments, and the list the scan goes on with,
// until it is cleared.
class OptionFileReader {
 public:
  using Arguments = std::span<const char* const>;

  // Forgets every file read and every list made, unless `next`, the arguments of the scan that
  // starts, still point into them: a program may scan the tail of the last scan again.
  void startScan(Arguments next);

  // Reads the file named by args[at] ("@path") and makes the list to scan on: the file's
  // arguments, then those after args[at]. Gives the list, or the error's message.
  struct Expanded {
    Arguments arguments;
    std::string error;  // empty when the file was read
  };
  Expanded expand(Arguments args, std::size_t at);

  // "<file>:<line>: " for an argument read from a file, "" for any other.
  std::string placeOf(const char* argument) const;

  bool empty() const { return files_.empty(); }

 private:
  struct File {
    std::string path;  // as given
    std::uint64_t device;
    std::uint64_t inode;
    std::size_t index;                  // in files_
    std::optional<std::size_t> parent;  // the index of the file that named it
    std::size_t depth;
    std::unique_ptr<char[], FreeBytes> text;  // its lines, each ending in a NUL byte
    std::size_t size;
    std::vector<const char*> arguments;  // into text, in order
    std::vector<std::uint32_t> lines;    // each argument's line number
  };
  // A file's line numbers fit in 32 bits: it has at most one line more than it has bytes.
  static_assert((kOptionFileMebibytesPerScan << 20) < UINT32_MAX);

  void clear();
  // Whether `args` lies in list_ or holds an argument read from a file.
  bool holdsAnyOf(Arguments args) const;
  // The file an argument was read from.
  const File* fileOf(const char* argument) const;
  // Splits a file's text into its arguments, of which the scan may take `allowed` more: nothing,
  // or the message for a NUL byte or an argument past the allowance.
  static std::string splitLines(File& file, std::size_t allowed);
  // Puts `inserted` before `rest` in list_, reusing its room at the front when there is enough.
  Arguments splice(std::span<const char* const> inserted, Arguments rest);

  std::vector<std::unique_ptr<File>> files_;
  std::map<const char*, const File*> byText_;  // by the start of their text
  // The list being scanned: list_[start_..]. Space before start_ takes later files' arguments.
  std::vector<const char*> list_;
  std::size_t start_ = 0;
  // What the present scan has read.
  std::size_t filesThisScan_ = 0;
  std::size_t bytesThisScan_ = 0;
  std::size_t argumentsThisScan_ = 0;
};

}  // namespace quiz::internal
