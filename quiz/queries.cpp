// What a program asks of a set by name: whether a name can be declared, setting an option as a
// scan would, whether it was set, what it holds; and the declared positionals. Apart from the
// scan, so that a program that asks none of it links none of it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/internal/messages.hpp"
#include "quiz/internal/names.hpp"
#include "quiz/internal/option_record.hpp"
#include "quiz/internal/set_extension.hpp"
#include "quiz/options.hpp"
#include "quiz/quote.hpp"

namespace quiz {

using internal::NameProblem;
using internal::OptionRecord;
using internal::spellingProblem;

std::optional<std::string> OptionSet::checkName(std::string_view name) const {
  NameProblem problem = spellingProblem(name);
  if (problem == NameProblem::none && find(name) != nullptr)
    problem = NameProblem::declaredTwice;
  if (problem == NameProblem::none)
    return std::nullopt;
  return internal::describeNameProblem(name, problem);
}

ScanOutcome OptionSet::set(std::string_view name, std::string_view text) {
  if (spellingProblem(name) != NameProblem::none) {
    std::string message = "bad flag name: ";
    appendQuoted(message, name);
    return internal::errorOutcome(std::move(message));
  }
  OptionRecord* option = find(name);
  if (option == nullptr)
    return internal::notDefined(name);
  if (std::optional<ScanOutcome> refused = internal::assignOrRefuse(*option, text))
    return *std::move(refused);
  option->source = ValueSource::program;
  return {};
}

bool OptionSet::wasSet(std::string_view name) const {
  const OptionRecord* option = find(name);
  return option != nullptr && option->source != ValueSource::defaultValue;
}

std::optional<OptionInfo> OptionSet::lookup(std::string_view name) const {
  const OptionRecord* option = find(name);
  if (option == nullptr)
    return std::nullopt;
  return info(*option);
}

std::vector<PositionalInfo> OptionSet::positionals() const {
  if (extension_ == nullptr)
    return {};
  return extension_->positionals();
}

}  // namespace quiz
