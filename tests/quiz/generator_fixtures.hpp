// What the tests of the generated completion scripts and manual page share: kinds of the tests'
// own that stand in for a choice and a file name, a folder for the generated files, and finding
// the tools that read them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <stdlib.h>

#include "quiz/kinds.hpp"

namespace testsupport {

// One of a list of words, which it offers to shell completion.
struct WordKind : quiz::KindDefaults {
  using Value = std::string;
  static constexpr std::string_view name = "word";
  explicit WordKind(std::vector<std::string> words) : accepted(std::move(words)) {}
  std::vector<std::string> accepted;

  quiz::Parsed<std::string> parse(std::string_view text) const {
    if (std::find(accepted.begin(), accepted.end(), text) == accepted.end())
      return quiz::Parsed<std::string>::failed("not one of the words");
    return {std::string(text), {}};
  }
  std::string_view format(const std::string& value) const { return value; }
  bool isZero(const std::string& value) const { return value.empty(); }
  std::span<const std::string> words() const { return accepted; }
};

// A file name: any text, for which shell completion offers file names.
struct PathKind : quiz::KindDefaults {
  using Value = std::string;
  static constexpr std::string_view name = "path";
  static constexpr bool valueIsPath = true;
  static constexpr bool quotesDefault = true;

  quiz::Parsed<std::string> parse(std::string_view text) const { return {std::string(text), {}}; }
  std::string_view format(const std::string& value) const { return value; }
  bool isZero(const std::string& value) const { return value.empty(); }
};

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quiz-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr)
      path_ = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

  // Writes `text` to the file `name` in the folder, making the folders on its way; gives its path.
  std::string write(const std::filesystem::path& name, std::string_view text) const {
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

// A tool's path as the build found it: empty, or CMake's "<NAME>-NOTFOUND", when it was not.
inline bool toolFound(std::string_view path) {
  return !path.empty() && !path.ends_with("-NOTFOUND");
}

}  // namespace testsupport
