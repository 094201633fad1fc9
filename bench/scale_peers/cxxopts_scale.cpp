// The scaling benchmark with cxxopts: N string options declared with a default, and the same
// 1,000 "--name=v" arguments as quiz's scanned against them.
#include <cxxopts.hpp>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/scale_benchmark.hpp"
#include "bench/scale_cases.hpp"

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

// Whether the parse gave every named option the scanned value and left every other one at its
// default.
bool setExactly(const cxxopts::ParseResult& result, const std::vector<std::string>& names,
                const std::vector<std::string>& arguments) {
  std::set<std::string_view> scanned;
  for (const std::string& argument : arguments)
    scanned.insert(scale::nameInArgument(argument));
  for (const std::string& name : names) {
    const bool wasScanned = scanned.contains(name);
    if (result[name].as<std::string>() !=
        (wasScanned ? scale::kScannedValue : scale::kDefaultValue))
      return false;
  }
  return result.unmatched().empty();
}

// cxxopts parses into a new result each time, so every iteration does the same work.
void scanCase(benchmark::State& state, const scale::Case& scaleCase) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> names = scale::namesInOrder(scaleCase, count);
  const std::vector<std::string> arguments = scale::scanArguments(names);
  std::vector<const char*> argv{"scale"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  const int argc = static_cast<int>(argv.size());

  cxxopts::Options options("scale");
  declareAll(options, names);
  try {
    if (!setExactly(options.parse(argc, argv.data()), names, arguments)) {
      state.SkipWithError("cxxopts did not set exactly the options named in the arguments");
      return;
    }
  } catch (const cxxopts::exceptions::exception& error) {
    state.SkipWithError(error.what());
    return;
  }

  for (auto _ : state) {
    cxxopts::ParseResult result = options.parse(argc, argv.data());
    benchmark::DoNotOptimize(result);
  }
  state.counters["per_argument"] = scale::timePer(arguments.size());
}

const bool kRegistered = [] {
  scale::registerEveryCase("cxxopts", "declare", declareCase, {10'000});
  scale::registerEveryCase("cxxopts", "scan", scanCase, {10'000});
  return true;
}();

}  // namespace
