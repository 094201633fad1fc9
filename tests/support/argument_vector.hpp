// An argument vector built from strings, in the two forms the option machinery takes: an ArgList,
// and argc with a null-terminated argv as main receives them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "quiz/options.hpp"

namespace testsupport {

// Owns its arguments. Whether the first one is a program name is up to the user: list() and
// argv() give all of them. The views stay valid until the next add(), and across a move.
class ArgumentVector {
 public:
  ArgumentVector() : pointers_{nullptr} {}
  ArgumentVector(std::initializer_list<std::string> args)
      : ArgumentVector(std::vector<std::string>(args)) {}
  explicit ArgumentVector(std::vector<std::string> args);

  // The pointers refer into this object's strings, so a copy would point into the original.
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;
  ArgumentVector(ArgumentVector&&) = default;
  ArgumentVector& operator=(ArgumentVector&&) = default;

  void add(std::string arg);

  quiz::ArgList list() const { return {pointers_.data(), strings_.size()}; }
  int argc() const { return static_cast<int>(strings_.size()); }
  // argv()[argc()] is a null pointer.
  const char* const* argv() const { return pointers_.data(); }
  const std::vector<std::string>& strings() const { return strings_; }

 private:
  void pointAtStrings();

  std::vector<std::string> strings_;
  std::vector<const char*> pointers_;  // one per string, then a null pointer
};

}  // namespace testsupport
