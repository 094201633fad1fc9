// The scaling benchmark's parse with Abseil flags: the 10,000 string flags gen_absl_flags defines
// (absl_scale_flags.hpp), and the same 1,000 "--name=v" arguments as quiz's for that case.
// Abseil's flags are defined when the program starts, so there is no declaring to time.
#include <absl/flags/parse.h>
#include <absl/flags/reflection.h>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "absl_scale_flags.hpp"
#include "bench/scale_benchmark.hpp"
#include "bench/scale_cases.hpp"

namespace {

// Whether every named flag has the scanned value and every other one its default.
bool setExactly(const std::vector<std::string>& names, const std::vector<std::string>& arguments) {
  std::set<std::string_view> scanned;
  for (const std::string& argument : arguments)
    scanned.insert(scale::nameInArgument(argument));
  for (const std::string& name : names) {
    const absl::CommandLineFlag* flag = absl::FindCommandLineFlag(name);
    if (flag == nullptr || flag->CurrentValue() != (scanned.contains(name) ? scale::kScannedValue
                                                                           : scale::kDefaultValue))
      return false;
  }
  return true;
}

void scanCase(benchmark::State& state, const scale::Case& scaleCase) {
  const std::vector<std::string> names =
      scale::namesInOrder(scaleCase, static_cast<std::size_t>(state.range(0)));
  std::vector<std::string> arguments = scale::scanArguments(names);
  std::string programName = "scale";
  std::vector<char*> argv{programName.data()};
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  const int argc = static_cast<int>(argv.size());

  // The positional arguments come back with the program name in front.
  if (absl::ParseCommandLine(argc, argv.data()).size() != 1 || !setExactly(names, arguments)) {
    state.SkipWithError("Abseil did not set exactly the flags named in the arguments");
    return;
  }

  for (auto _ : state)
    benchmark::DoNotOptimize(absl::ParseCommandLine(argc, argv.data()));
  state.counters["per_argument"] = scale::timePer(arguments.size());
}

const bool kRegistered = [] {
  scale::registerCase("absl", "scan", scanCase, absl_scale::kCase,
                      {static_cast<long>(absl_scale::kFlagCount)});
  return true;
}();

}  // namespace
