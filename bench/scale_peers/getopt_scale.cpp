// The scaling benchmark's scan with glibc's getopt_long: N options that take a value, the same
// 1,000 "--name=v" arguments as quiz's. getopt_long has nothing to declare: its table is an array
// the program fills in.
#include <getopt.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/scale_benchmark.hpp"
#include "bench/scale_cases.hpp"

namespace {

// getopt_long returns an option's `val`: numbering the options from here keeps every one apart
// from '?', which it returns for an unknown option.
constexpr int kFirstOptionValue = 256;

// Scans `argv` (the program name first) against `table`, keeping each option's last value in
// `values`; false if an argument was not one of the options.
bool scanAll(std::vector<char*>& argv, const std::vector<option>& table,
             std::vector<const char*>& values) {
  optind = 0;  // a new scan, not the continuation of the last
  opterr = 0;
  int found;
  // "+": stop at the first non-option, as quiz does, instead of permuting the arguments.
  while ((found = getopt_long(static_cast<int>(argv.size()), argv.data(), "+", table.data(),
                              nullptr)) != -1) {
    if (found < kFirstOptionValue)
      return false;
    values[static_cast<std::size_t>(found - kFirstOptionValue)] = optarg;
  }
  return optind == static_cast<int>(argv.size());
}

void scanCase(benchmark::State& state, const scale::Case& scaleCase) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> names = scale::namesInOrder(scaleCase, count);
  std::vector<std::string> arguments = scale::scanArguments(names);

  std::vector<option> table;
  for (std::size_t i = 0; i < count; ++i)
    table.push_back(
        {names[i].c_str(), required_argument, nullptr, kFirstOptionValue + static_cast<int>(i)});
  table.push_back({nullptr, 0, nullptr, 0});
  std::string programName = "scale";
  std::vector<char*> argv{programName.data()};
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  std::vector<const char*> values(count, nullptr);

  if (!scanAll(argv, table, values)) {
    state.SkipWithError("getopt_long refused an argument");
    return;
  }
  for (const std::string& argument : arguments) {
    const std::string name(scale::nameInArgument(argument));
    std::size_t index = 0;
    while (names[index] != name)
      ++index;
    if (values[index] == nullptr || values[index] != scale::kScannedValue) {
      state.SkipWithError("getopt_long did not give an option its value");
      return;
    }
  }

  for (auto _ : state) {
    benchmark::DoNotOptimize(scanAll(argv, table, values));
    benchmark::ClobberMemory();
  }
  state.counters["per_argument"] = scale::timePer(arguments.size());
}

const bool kRegistered = [] {
  scale::registerEveryCase("getopt_long", "scan", scanCase, {10'000});
  return true;
}();

}  // namespace
