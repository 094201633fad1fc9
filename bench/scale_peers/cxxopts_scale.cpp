// The scaling benchmark with cxxopts: N string options declared with a default, and the same
// 1,000 "--name=v" arguments as quiz's scanned against them.
#include <cxxopts.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bench/scale_benchmark.hpp"
#include "bench/scale_cases.hpp"
#include "scan_argv.hpp"

namespace {

void declareAll(cxxopts::Options& options, const std::vector<std::string>& names) {
  cxxopts::OptionAdder adder = options.add_options();
  for (const std::string& name : names)
    adder(name, "a string option of the scaling benchmark",
          cxxopts::value<std::string>()->default_value(std::string(scale::kDefaultValue)));
}

void declareCase(benchmark::State& state, const scale::Case& scaleCase) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> names = scale::namesInOrder(scaleCase, count);
  for (auto _ : state) {
    cxxopts::Options options("scale");
    declareAll(options, names);
    benchmark::DoNotOptimize(options);
  }
  state.counters["per_option"] = scale::timePer(count);
}

// Whether the parse gave every option the value scanning `arguments` leaves.
bool setExactly(const cxxopts::ParseResult& result, const std::vector<std::string>& names,
                const std::vector<std::string>& arguments) {
  const std::vector<std::string_view> values = scale::valuesAfterScan(names, arguments);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (result[names[i]].as<std::string>() != values[i])
      return false;
  }
  return result.unmatched().empty();
}

// cxxopts parses into a new result each time, so every iteration does the same work.
void scanCase(benchmark::State& state, const scale::Case& scaleCase) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> names = scale::namesInOrder(scaleCase, count);
  scale::ScanArgv args(scale::scanArguments(names));

  cxxopts::Options options("scale");
  declareAll(options, names);
  try {
    if (!setExactly(options.parse(args.argc(), args.argv()), names, args.arguments())) {
      state.SkipWithError("cxxopts did not set exactly the options named in the arguments");
      return;
    }
  } catch (const cxxopts::exceptions::exception& error) {
    state.SkipWithError(error.what());
    return;
  }

  for (auto _ : state) {
    cxxopts::ParseResult result = options.parse(args.argc(), args.argv());
    benchmark::DoNotOptimize(result);
  }
  state.counters["per_argument"] = scale::timePer(args.arguments().size());
}

const bool kRegistered = [] {
  scale::registerEveryCase("cxxopts", "declare", declareCase, {10'000});
  scale::registerEveryCase("cxxopts", "scan", scanCase, {10'000});
  return true;
}();

}  // namespace
