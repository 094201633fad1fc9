// Cost of an option set of many string options, for each case of scale_cases.hpp (how the names
// relate, in which order they are declared):
//   quiz/declare/<case>/N   a fresh set, N options declared, the set destroyed; per option
//   quiz/scan/<case>/N      1,000 "--name=v" arguments drawn across a set of N options scanned
//                           again and again; per argument
// bench/scale.sh runs this next to other libraries given the same names and arguments
// (bench/scale_peers/), and prints the figures as tables. It runs every program with glibc's
// malloc told to keep the heap it grows (it says why); run by hand, the declaring figures of
// some families include faulting the set's memory in at every iteration.
//
// Every benchmark first checks what it measures, untimed: the declared set must hold exactly the
// names, in byte order, and a scan must set exactly the drawn options. That first declaration
// runs under a time budget, because a set whose declaring grows with the square of N could take
// hours at 100,000 names; a case over the budget is reported as an error naming how far it got,
// not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/scale_benchmark.hpp"
#include "bench/scale_cases.hpp"
#include "quiz/options.hpp"
#include "tests/support/argument_vector.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Longer than a timed declaration pass can sensibly take: Google Benchmark repeats a pass until
// half a second has gone by, so a case over this would take minutes on its own.
constexpr int kFirstPassBudgetSeconds = 3;
constexpr Clock::duration kFirstPassBudget = std::chrono::seconds(kFirstPassBudgetSeconds);
// How many declarations go between two looks at the clock.
constexpr std::size_t kDeclarationsPerClockCheck = 256;

constexpr quiz::Usage kUsage("a string option of the scaling benchmark");

std::string* declareOne(quiz::OptionSet& options, const std::string& name) {
  return options.declare<quiz::StringKind>(name, std::string(scale::kDefaultValue), kUsage);
}

// Declares `names` in order until all are declared or `deadline` has passed; returns how many it
// declared.
std::size_t declareUntil(quiz::OptionSet& options, const std::vector<std::string>& names,
                         Clock::time_point deadline) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i % kDeclarationsPerClockCheck == 0 && Clock::now() > deadline)
      return i;
    declareOne(options, names[i]);
  }
  return names.size();
}

// Whether the set lists exactly `names`, in byte order, with the values that scanning `arguments`
// leaves, and marked as set where an argument named them.
bool holdsExactly(const quiz::OptionSet& options, const std::vector<std::string>& names,
                  const std::vector<std::string>& arguments) {
  const std::vector<std::string_view> values = scale::valuesAfterScan(names, arguments);
  std::vector<std::pair<std::string_view, std::string_view>> expected;  // name, value
  for (std::size_t i = 0; i < names.size(); ++i)
    expected.emplace_back(names[i], values[i]);
  std::sort(expected.begin(), expected.end());
  std::size_t listed = 0;
  bool allAsExpected = true;
  options.visit([&](const quiz::OptionInfo& info) {
    allAsExpected = allAsExpected && listed < expected.size() &&
                    info.name == expected[listed].first && info.value == expected[listed].second &&
                    info.wasSet == (expected[listed].second == scale::kScannedValue);
    ++listed;
  });
  return allAsExpected && listed == expected.size();
}

// Declares the case's names into `options` within the budget; false, with the benchmark marked
// as failed, if the set came out wrong or the budget ran out.
bool declareChecked(benchmark::State& state, quiz::OptionSet& options,
                    const std::vector<std::string>& names) {
  const std::size_t declared = declareUntil(options, names, Clock::now() + kFirstPassBudget);
  if (declared < names.size()) {
    const std::string message = "over budget: " + std::to_string(declared) + " of " +
                                std::to_string(names.size()) + " options declared in " +
                                std::to_string(kFirstPassBudgetSeconds) + " s";
    state.SkipWithError(message.c_str());  // copied
    return false;
  }
  if (!holdsExactly(options, names, {})) {
    state.SkipWithError("the declared set does not hold exactly the names, in byte order");
    return false;
  }
  return true;
}

void declareCase(benchmark::State& state, const scale::Case& scaleCase) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> names = scale::namesInOrder(scaleCase, count);
  {
    quiz::OptionSet firstPass;
    if (!declareChecked(state, firstPass, names))
      return;
  }
  for (auto _ : state) {
    quiz::OptionSet options;
    for (const std::string& name : names)
      benchmark::DoNotOptimize(declareOne(options, name));
  }
  state.counters["per_option"] = scale::timePer(count);
}

// Scanning the same arguments again does the same work as the first scan: it assigns the same
// values to the same options.
void scanCase(benchmark::State& state, const scale::Case& scaleCase) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> names = scale::namesInOrder(scaleCase, count);
  const std::vector<std::string> arguments = scale::scanArguments(names);
  const testsupport::ArgumentVector args(arguments);
  const quiz::ArgList list = args.list();

  quiz::OptionSet options;
  if (!declareChecked(state, options, names))
    return;
  const quiz::ScanOutcome first = options.scan(list);
  if (!first.completed() || !options.tail().empty() || !holdsExactly(options, names, arguments)) {
    state.SkipWithError("the scan did not set exactly the options named in the arguments");
    return;
  }

  for (auto _ : state) {
    quiz::ScanOutcome outcome = options.scan(list);
    benchmark::DoNotOptimize(outcome);
    benchmark::ClobberMemory();
  }
  state.counters["per_argument"] = scale::timePer(list.size());
}

const bool kRegistered = [] {
  scale::registerEveryCase("quiz", "declare", declareCase, {4, 50, 1'000, 10'000, 100'000});
  scale::registerEveryCase("quiz", "scan", scanCase, {4, 50, 1'000, 10'000});
  return true;
}();

}  // namespace
