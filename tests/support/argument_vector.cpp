#include "tests/support/argument_vector.hpp"

#include <utility>

namespace testsupport {

ArgumentVector::ArgumentVector(std::vector<std::string> args) : strings_(std::move(args)) {
  pointAtStrings();
}

void ArgumentVector::add(std::string arg) {
  const std::string* const before = strings_.data();
  strings_.push_back(std::move(arg));
  // A short string keeps its characters inside the string object, so when the strings move to a
  // larger buffer every pointer has to be taken again.
  if (strings_.data() != before) {
    pointAtStrings();
    return;
  }
  pointers_.back() = strings_.back().c_str();
  pointers_.push_back(nullptr);
}

void ArgumentVector::pointAtStrings() {
  pointers_.clear();
  pointers_.reserve(strings_.size() + 1);
  for (const std::string& s : strings_)
    pointers_.push_back(s.c_str());
  pointers_.push_back(nullptr);
}

}  // namespace testsupport
