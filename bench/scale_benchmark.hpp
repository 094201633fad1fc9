// How the scaling benchmarks register and report, shared by bench/scale_bench.cpp and the peers
// in bench/scale_peers/: one benchmark "<library>/<operation>/<case>/<N>" per case and N, timed in
// wall time, with a counter of the time per option or per argument. bench/scale.sh reads them by
// these names.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "bench/scale_cases.hpp"

namespace scale {

// The counter of the time per item of `count` items an iteration handles: the iteration's time
// divided by `count`, shown in seconds.
inline benchmark::Counter timePer(std::size_t count) {
  return benchmark::Counter(
      static_cast<double>(count),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Registers `function(state, scaleCase)` as "<library>/<operation>/<case>", with each of
// `counts` as its argument; returns it, to be set further.
template <typename Function>
benchmark::internal::Benchmark* registerCase(std::string_view library, std::string_view operation,
                                             Function function, const Case& scaleCase,
                                             std::initializer_list<long> counts) {
  const std::string name =
      std::string(library) + '/' + std::string(operation) + '/' + std::string(scaleCase.label);
  benchmark::internal::Benchmark* benchmark =
      benchmark::RegisterBenchmark(name.c_str(), function, scaleCase);
  for (const long count : counts)
    benchmark->Arg(count);
  return benchmark->UseRealTime();
}

// registerCase for every case of kCases; returns them in that order.
template <typename Function>
std::vector<benchmark::internal::Benchmark*> registerEveryCase(std::string_view library,
                                                               std::string_view operation,
                                                               Function function,
                                                               std::initializer_list<long> counts) {
  std::vector<benchmark::internal::Benchmark*> registered;
  for (const Case& scaleCase : kCases)
    registered.push_back(registerCase(library, operation, function, scaleCase, counts));
  return registered;
}

}  // namespace scale
