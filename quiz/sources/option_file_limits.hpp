// The limits on option files, apart from the reader so that the manual page can state them
// without seeing it. Private to the library.
#pragma once

#include <cstddef>

namespace quiz::internal {

// How deep files may name files: "@a" on the command line is 1, an "@b" in a is 2.
inline constexpr std::size_t kOptionFileDepth = 8;
// How much one scan reads: files that name each other line after line could otherwise make it
// read more files than anyone could wait for, and a file or pipe may be endless.
inline constexpr std::size_t kOptionFilesPerScan = 10000;
inline constexpr std::size_t kOptionFileMebibytesPerScan = 64;

}  // namespace quiz::internal
