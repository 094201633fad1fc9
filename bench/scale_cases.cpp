#include "scale_cases.hpp"

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>

namespace scale {
namespace {

// mt19937_64's output is fixed by the standard, unlike the distributions and std::shuffle: the
// draws below use it directly, so every library and platform sees the same names and arguments.
std::mt19937_64 seededEngine() {
  return std::mt19937_64{20'240'617};
}

// Below `bound`, from the engine; the bias of the remainder is far below what a benchmark sees.
std::size_t drawBelow(std::mt19937_64& engine, std::size_t bound) {
  return static_cast<std::size_t>(engine() % bound);
}

std::string fiveDigits(std::size_t index) {
  std::string digits(5, '0');
  for (auto place = digits.rbegin(); place != digits.rend(); ++place, index /= 10)
    *place = static_cast<char>('0' + index % 10);
  return digits;
}

// Eight letters that differ for every index below 26^8: the index times a number prime to 26^8,
// written in base 26. Consecutive indexes then differ in their first letters as well.
std::string eightLetters(std::size_t index) {
  constexpr std::uint64_t kLetterSpace = 208'827'064'576;  // 26^8
  constexpr std::uint64_t kSpreader = 2'654'435'761;       // odd, and not a multiple of 13
  std::uint64_t code = (std::uint64_t{index} * kSpreader + 12'345) % kLetterSpace;
  std::string letters(8, 'a');
  for (auto place = letters.rbegin(); place != letters.rend(); ++place, code /= 26)
    *place = static_cast<char>('a' + code % 26);
  return letters;
}

}  // namespace

std::string nameOf(Family family, std::size_t index) {
  switch (family) {
    case Family::distinctStarts:
      return eightLetters(index) + "_opt";
    case Family::sharedStart:
      return "long_option_" + fiveDigits(index);
    case Family::longPrefix:
      return "database-replica-connection-pool-" + fiveDigits(index) + "-timeout";
  }
  return {};
}

std::vector<std::string> namesInOrder(const Case& scaleCase, std::size_t count) {
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    names.push_back(nameOf(scaleCase.family, i));
  std::sort(names.begin(), names.end());
  switch (scaleCase.order) {
    case Order::ascending:
      break;
    case Order::descending:
      std::reverse(names.begin(), names.end());
      break;
    case Order::shuffled: {
      std::mt19937_64 engine = seededEngine();
      for (std::size_t i = names.size(); i > 1; --i)
        std::swap(names[i - 1], names[drawBelow(engine, i)]);
      break;
    }
  }
  return names;
}

std::vector<std::string> scanArguments(const std::vector<std::string>& names) {
  std::vector<std::string> arguments;
  if (names.empty())
    return arguments;
  arguments.reserve(kScanArguments);
  std::mt19937_64 engine = seededEngine();
  for (std::size_t i = 0; i < kScanArguments; ++i) {
    std::string argument = "--";
    argument += names[drawBelow(engine, names.size())];
    argument += '=';
    argument += kScannedValue;
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string_view nameInArgument(std::string_view argument) {
  argument.remove_prefix(2);  // "--"
  return argument.substr(0, argument.find('='));
}

std::vector<std::string_view> valuesAfterScan(const std::vector<std::string>& names,
                                              const std::vector<std::string>& arguments) {
  std::set<std::string_view> scanned;
  for (const std::string& argument : arguments)
    scanned.insert(nameInArgument(argument));
  std::vector<std::string_view> values;
  values.reserve(names.size());
  for (const std::string& name : names)
    values.push_back(scanned.contains(name) ? kScannedValue : kDefaultValue);
  return values;
}

}  // namespace scale
