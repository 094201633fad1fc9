// Cost of scanning quiz's arguments against its four options, per argument: a run of option
// arguments, and a tail of positional arguments after two options.
//
// The program declares its four options once and scans once, so declaring is a fixed cost of a
// run, not a cost per argument. It is measured on its own (BM_DeclareOptions). The scan
// benchmarks declare a fresh set before the timed loop and scan it again in every iteration, so
// that a constant does not skew the per-argument figures and the fitted complexity. Scanning the
// same set again does the same work as the first scan: it writes the same short values to the
// same storage and replaces the tail, which is the only state a scan leaves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/options.hpp"
#include "tests/support/argument_vector.hpp"
#include "tests/support/quiz_table.hpp"

namespace {

using QuizOptions = testsupport::QuizTable;
using testsupport::ArgumentVector;

// Every way an option can be given with its value in the same argument: each kind, one and two
// dashes.
constexpr std::string_view kOptionArguments[] = {"-word=abc", "-numb=12345", "-fork", "--svar=x"};

void BM_DeclareOptions(benchmark::State& state) {
  for (auto _ : state) {
    QuizOptions options;
    benchmark::DoNotOptimize(options.options);
  }
}
BENCHMARK(BM_DeclareOptions);

// N option arguments, all consumed by the scan.
void BM_ScanOptions(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  ArgumentVector args;
  for (std::size_t i = 0; i < count; ++i)
    args.add(std::string(kOptionArguments[i % std::size(kOptionArguments)]));
  const quiz::ArgList list = args.list();

  QuizOptions options;
  const quiz::ScanOutcome first = options.options.scan(list);
  if (!first.completed() || !options.options.tail().empty() || *options.numb != 12345) {
    state.SkipWithError("the option arguments did not scan as intended");
    return;
  }

  for (auto _ : state) {
    quiz::ScanOutcome outcome = options.options.scan(list);
    benchmark::DoNotOptimize(outcome);
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScanOptions)->Arg(8)->Arg(1'000)->Arg(100'000)->Complexity(benchmark::oN);

// Two options, then N positional arguments. Scanning stops at the first positional argument
// and the tail is a view of the rest, so the tail should cost nothing per argument: the fit is
// left to the library, and a scan that came to copy or walk the tail would show as N here.
void BM_ScanTail(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  ArgumentVector args;
  args.add("-word=abc");
  args.add("-numb=7");
  for (std::size_t i = 0; i < count; ++i)
    args.add("positional" + std::to_string(i));
  const quiz::ArgList list = args.list();

  QuizOptions options;
  const quiz::ScanOutcome first = options.options.scan(list);
  if (!first.completed() || options.options.tail().size() != count) {
    state.SkipWithError("the tail did not scan as intended");
    return;
  }

  for (auto _ : state) {
    quiz::ScanOutcome outcome = options.options.scan(list);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(options.options.tail());
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}
BENCHMARK(BM_ScanTail)->Arg(8)->Arg(1'000)->Arg(100'000)->Complexity(benchmark::oAuto);

}  // namespace
