// The scanning arguments of a case as main receives them: the program name, then the arguments,
// as writable strings this object owns, which some libraries want.
#pragma once

#include <string>
#include <vector>

namespace scale {

class ScanArgv {
 public:
  explicit ScanArgv(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
    pointers_.push_back(programName_.data());
    for (std::string& argument : arguments_)
      pointers_.push_back(argument.data());
  }
  // The pointers refer into this object's strings.
  ScanArgv(const ScanArgv&) = delete;
  ScanArgv& operator=(const ScanArgv&) = delete;

  int argc() const { return static_cast<int>(pointers_.size()); }
  char** argv() { return pointers_.data(); }
  // The arguments after the program name.
  const std::vector<std::string>& arguments() const { return arguments_; }
  // argv() as a vector of its own, for a library that reorders it.
  std::vector<char*> copy() const { return pointers_; }

 private:
  std::string programName_ = "scale";
  std::vector<std::string> arguments_;
  std::vector<char*> pointers_;
};

}  // namespace scale
