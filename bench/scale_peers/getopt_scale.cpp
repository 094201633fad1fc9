// The scaling benchmark's scan with glibc's getopt_long: N options that take a value, the same
// 1,000 "--name=v" arguments as quiz's. getopt_long has nothing to declare: its table is an array
// the program fills in.
#include <getopt.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bench/scale_benchmark.hpp"
#include "bench/scale_cases.hpp"
#include "scan_argv.hpp"

namespace {

// getopt_long returns an option's `val`: numbering the options from here keeps every one apart
// from '?', which it returns for an unknown option.
constexpr int kFirstOptionValue = 256;

// Scans `argv` (the program name first) against `table`, keeping each option's last value in
// `values`; false if an argument was not one of the options.
bool scanAll(scale::ScanArgv& args, const std::vector<option>& table,
             std::vector<const char*>& values) {
  optind = 0;  // a new scan, not the continuation of the last
  opterr = 0;
  int found;
  // "+": stop at the first non-option, as quiz does, instead of permuting the arguments.
  while ((found = getopt_long(args.argc(), args.argv(), "+", table.data(), nullptr)) != -1) {
    if (found < kFirstOptionValue)
      return false;
    values[static_cast<std::size_t>(found - kFirstOptionValue)] = optarg;
  }
  return optind == args.argc();
}

void scanCase(benchmark::State& state, const scale::Case& scaleCase) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> names = scale::namesInOrder(scaleCase, count);
  scale::ScanArgv args(scale::scanArguments(names));

  std::vector<option> table;
  for (std::size_t i = 0; i < count; ++i)
    table.push_back(
        {names[i].c_str(), required_argument, nullptr, kFirstOptionValue + static_cast<int>(i)});
  table.push_back({nullptr, 0, nullptr, 0});
  std::vector<const char*> values(count, nullptr);

  if (!scanAll(args, table, values)) {
    state.SkipWithError("getopt_long refused an argument");
    return;
  }
  // getopt_long knows no defaults: an option no argument names keeps no value.
  const std::vector<std::string_view> expected = scale::valuesAfterScan(names, args.arguments());
  for (std::size_t i = 0; i < count; ++i) {
    const bool wasScanned = expected[i] == scale::kScannedValue;
    if (wasScanned ? values[i] == nullptr || values[i] != expected[i] : values[i] != nullptr) {
      state.SkipWithError("getopt_long did not give exactly the named options their values");
      return;
    }
  }

  for (auto _ : state) {
    benchmark::DoNotOptimize(scanAll(args, table, values));
    benchmark::ClobberMemory();
  }
  state.counters["per_argument"] = scale::timePer(args.arguments().size());
}

const bool kRegistered = [] {
  scale::registerEveryCase("getopt_long", "scan", scanCase, {10'000});
  return true;
}();

}  // namespace
