// The scaling benchmark's parse with Abseil flags: the 10,000 string flags gen_absl_flags defines
// (absl_scale_flags.hpp), and the same 1,000 "--name=v" arguments as quiz's for that case.
// Abseil's flags are defined when the program starts, so there is no declaring to time.
#include <absl/flags/parse.h>
#include <absl/flags/reflection.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "absl_scale_flags.hpp"
#include "bench/scale_benchmark.hpp"
#include "bench/scale_cases.hpp"
#include "scan_argv.hpp"

namespace {

// Whether every flag has the value scanning `arguments` leaves.
bool setExactly(const std::vector<std::string>& names, const std::vector<std::string>& arguments) {
  const std::vector<std::string_view> values = scale::valuesAfterScan(names, arguments);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const absl::CommandLineFlag* flag = absl::FindCommandLineFlag(names[i]);
    if (flag == nullptr || flag->CurrentValue() != values[i])
      return false;
  }
  return true;
}

void scanCase(benchmark::State& state, const scale::Case& scaleCase) {
  const std::vector<std::string> names =
      scale::namesInOrder(scaleCase, static_cast<std::size_t>(state.range(0)));
  scale::ScanArgv args(scale::scanArguments(names));

  // The positional arguments come back with the program name in front.
  if (absl::ParseCommandLine(args.argc(), args.argv()).size() != 1 ||
      !setExactly(names, args.arguments())) {
    state.SkipWithError("Abseil did not set exactly the flags named in the arguments");
    return;
  }

  for (auto _ : state)
    benchmark::DoNotOptimize(absl::ParseCommandLine(args.argc(), args.argv()));
  state.counters["per_argument"] = scale::timePer(args.arguments().size());
}

const bool kRegistered = [] {
  scale::registerCase("absl", "scan", scanCase, absl_scale::kCase,
                      {static_cast<long>(absl_scale::kFlagCount)});
  return true;
}();

}  // namespace
