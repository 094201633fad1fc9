// Cost of converting an integer option value, one benchmark per kind of input: short and long
// decimal, each base prefix, separators, the longest accepted texts, and each way to fail.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "quiz/convert.hpp"

namespace {

using quiz::ConversionFailure;

struct Input {
  std::string_view name;
  std::string_view text;
  // What the conversion must give, checked before timing so that each row measures the path its
  // name claims.
  std::int64_t value;
  std::optional<ConversionFailure> failure;
};

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// clang-format off
const Input kInputs[] = {
    {"decimal_short",      "42",                     42,           std::nullopt},
    {"decimal_5",          "12345",                  12345,        std::nullopt},
    {"decimal_negative",   "-9",                     -9,           std::nullopt},
    {"decimal_max",        "9223372036854775807",    kMax,         std::nullopt},
    {"decimal_min",        "-9223372036854775808",   kMin,         std::nullopt},
    {"hex",                "0x1F",                   31,           std::nullopt},
    {"hex_max",            "0x7FFFFFFFFFFFFFFF",     kMax,         std::nullopt},
    {"octal_leading_zero", "017",                    15,           std::nullopt},
    {"octal_prefix",       "0o17",                   15,           std::nullopt},
    {"binary",             "-0b101",                 -5,           std::nullopt},
    {"binary_max",         "0b111111111111111111111111111111111111111111111111111111111111111",
                                                     kMax,         std::nullopt},
    {"separators",         "1_000_000",              1'000'000,    std::nullopt},
    {"hex_separators",     "0x_dead_beef",           0xdeadbeef,   std::nullopt},
    {"empty",              "",                       0,            ConversionFailure::parseError},
    {"sign_only",          "-",                      0,            ConversionFailure::parseError},
    {"letters",            "abc",                    0,            ConversionFailure::parseError},
    {"bad_octal_digit",    "08",                     0,            ConversionFailure::parseError},
    {"late_bad_byte",      "123456789012345678x",    0,            ConversionFailure::parseError},
    {"double_separator",   "1__0",                   0,            ConversionFailure::parseError},
    {"twenty_digits",      "99999999999999999999",   0,            ConversionFailure::valueOutOfRange},
    {"just_above_max",     "9223372036854775808",    0,            ConversionFailure::valueOutOfRange},
};
// clang-format on

void parse(benchmark::State& state, const Input& input) {
  const quiz::Converted<std::int64_t> check = quiz::parseInteger(input.text);
  if (check.failure != input.failure || (check.ok() && check.value != input.value)) {
    state.SkipWithError("the input does not convert as its row says");
    return;
  }
  for (auto _ : state) {
    std::string_view text = input.text;
    benchmark::DoNotOptimize(text);  // keeps the input opaque, so nothing is folded at compile time
    benchmark::DoNotOptimize(quiz::parseInteger(text));
  }
  state.SetItemsProcessed(state.iterations());
}

// One benchmark per row, named after it.
[[maybe_unused]] const bool kRegistered = [] {
  for (const Input& input : kInputs)
    benchmark::RegisterBenchmark(("BM_ParseInteger/" + std::string(input.name)).c_str(), parse,
                                 input);
  return true;
}();

}  // namespace
