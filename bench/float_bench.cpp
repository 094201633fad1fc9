// Cost of reading a float option's value and of writing a double in FloatKind's text form, one
// benchmark per kind of input: the short texts options mostly get, the digits a double needs in
// full, long and extreme ones, and each way to fail. Built with QUIZ_FLOAT_COUNT (the target
// float_count), the file is instead a program that reads one text N times, for callgrind.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "quiz/kinds/float_kind.hpp"

namespace {

struct Input {
  std::string_view name;
  std::string_view text;
  std::string_view failure;  // what reading must give, checked before timing; empty: a value
};

// clang-format off
const Input kInputs[] = {
    {"short",           "0.5",                     ""},
    {"exponent",        "2.5e1",                   ""},
    {"small_exponent",  "1e-9",                    ""},
    {"separators",      "1_000.5",                 ""},
    {"digits_16",       "3.141592653589793",       ""},
    {"digits_17",       "0.30000000000000004",     ""},
    {"large",           "1.7976931348623157e308",  ""},
    {"subnormal",       "4.9e-324",                ""},
    {"digits_40",       "1.234567890123456789012345678901234567890", ""},
    {"infinity",        "-inf",                    ""},
    {"letters",         "1,5",                     "parse error"},
    {"too_large",       "1e309",                   "value out of range"},
};
// clang-format on

void parse(benchmark::State& state, const Input& input) {
  if (quiz::FloatKind{}.parse(input.text).failure != input.failure) {
    state.SkipWithError("the input does not read as its row says");
    return;
  }
  for (auto _ : state) {
    std::string_view text = input.text;
    benchmark::DoNotOptimize(text);  // keeps the input opaque, so nothing is folded at compile time
    benchmark::DoNotOptimize(quiz::FloatKind{}.parse(text));
  }
  state.SetItemsProcessed(state.iterations());
}

const std::pair<std::string_view, double> kValues[] = {
    {"half", 0.5},
    {"third", 1.0 / 3},
    {"small", 1e-9},
    {"largest", std::numeric_limits<double>::max()},
    {"smallest", std::numeric_limits<double>::denorm_min()},
};

void format(benchmark::State& state, double value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(quiz::FloatKind{}.format(value));
  }
  state.SetItemsProcessed(state.iterations());
}

// One benchmark per row, named after it.
[[maybe_unused]] const bool kRegistered = [] {
  for (const Input& input : kInputs)
    benchmark::RegisterBenchmark(("BM_ReadFloat/" + std::string(input.name)).c_str(), parse, input);
  for (const auto& [name, value] : kValues)
    benchmark::RegisterBenchmark(("BM_WriteFloat/" + std::string(name)).c_str(), format, value);
  return true;
}();

}  // namespace

#ifdef QUIZ_FLOAT_COUNT
// float_count TEXT N: reads TEXT N times; callgrind's count at N = 1000 less that at N = 0,
// divided by 1000, is the instructions one read costs.
int main(int argc, char** argv) {
  if (argc != 3)
    return 2;
  double sum = 0;
  for (int i = std::atoi(argv[2]); i > 0; --i)
    sum += quiz::FloatKind{}.parse(argv[1]).value;
  benchmark::DoNotOptimize(sum);
}
#endif
