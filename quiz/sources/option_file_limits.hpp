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
// How many arguments one scan takes from files. Each costs the reader a few words besides its
// bytes (kOptionFileBytesPerArgument at most), so that the bytes alone do not bound memory: 64
// MiB of two-byte lines would be 32 Mi arguments.
inline constexpr std::size_t kOptionFileArgumentsPerScan = std::size_t{1} << 22;  // 4 Mi
// What the reader keeps for each argument: its pointer and line number with its file (8 + 4
// bytes), and its place in the list the scan goes on with, which keeps as much room again in
// front (16); while that list grows, the old one lives on beside the new one (16 more).
inline constexpr std::size_t kOptionFileBytesPerArgument = 8 + 4 + 16 + 16;

}  // namespace quiz::internal
