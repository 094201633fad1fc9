// The scaling benchmark with gflags: N string flags registered at run time, the way its
// DEFINE_string registers one when the program starts, and the same 1,000 "--name=v" arguments as
// quiz's parsed against them.
//
// gflags keeps one registry for the life of the process and cannot remove a flag from it, so a
// family of names can be registered once per process only, and the registering is timed once:
// bench/scale.sh runs each case in a process of its own, without a warm-up (which would
// register the flags first). The parse runs against the flags of the case registered before it.
#include <gflags/gflags.h>

#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/scale_benchmark.hpp"
#include "bench/scale_cases.hpp"
#include "scan_argv.hpp"

namespace {

// What gflags keeps pointers to: every registered name, and each flag's value and default; how
// many names of each family are registered; and which families have been parsed.
struct RegisteredFlags {
  std::deque<std::string> names;
  std::deque<std::string> values;
  std::map<scale::Family, std::size_t> counts;
  std::set<scale::Family> parsed;
};

RegisteredFlags& registered() {
  static RegisteredFlags flags;
  return flags;
}

void registerAll(const std::vector<std::string>& names) {
  RegisteredFlags& flags = registered();
  for (const std::string& name : names) {
    const char* kept = flags.names.emplace_back(name).c_str();
    std::string& value = flags.values.emplace_back(scale::kDefaultValue);
    std::string& defaultValue = flags.values.emplace_back(scale::kDefaultValue);
    gflags::FlagRegisterer(kept, "a string flag of the scaling benchmark", __FILE__, &value,
                           &defaultValue);
  }
}

// Registers the case's names unless its family is registered already; false, with the benchmark
// marked as failed, if the family holds a different number of names.
bool registerOnce(benchmark::State& state, const std::vector<std::string>& names,
                  const scale::Case& scaleCase) {
  const auto [entry, isNew] = registered().counts.emplace(scaleCase.family, names.size());
  if (isNew) {
    registerAll(names);
  } else if (entry->second != names.size()) {
    state.SkipWithError("another size of this family is registered: one size per process");
    return false;
  }
  return true;
}

void declareCase(benchmark::State& state, const scale::Case& scaleCase) {
  const std::vector<std::string> names =
      scale::namesInOrder(scaleCase, static_cast<std::size_t>(state.range(0)));
  if (registered().counts.contains(scaleCase.family)) {
    state.SkipWithError("this family is registered already: run each case in its own process");
    return;
  }
  for (auto _ : state)
    registerOnce(state, names, scaleCase);
  state.counters["per_option"] = scale::timePer(names.size());
}

// Whether every flag has the value scanning `arguments` leaves.
bool setExactly(const std::vector<std::string>& names, const std::vector<std::string>& arguments) {
  const std::vector<std::string_view> values = scale::valuesAfterScan(names, arguments);
  std::string value;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!gflags::GetCommandLineOption(names[i].c_str(), &value) || value != values[i])
      return false;
  }
  return true;
}

// Parses a copy of `argv`, which gflags may reorder; the copy of a thousand pointers costs next to
// nothing beside the parse. Gives how many arguments are left besides the program name.
int parse(const scale::ScanArgv& args) {
  std::vector<char*> copy = args.copy();
  int argc = static_cast<int>(copy.size());
  char** pointers = copy.data();
  const auto firstLeft = gflags::ParseCommandLineFlags(&argc, &pointers, /*remove_flags=*/true);
  return argc - static_cast<int>(firstLeft);
}

void scanCase(benchmark::State& state, const scale::Case& scaleCase) {
  const std::vector<std::string> names =
      scale::namesInOrder(scaleCase, static_cast<std::size_t>(state.range(0)));
  const scale::ScanArgv args(scale::scanArguments(names));

  if (!registerOnce(state, names, scaleCase))
    return;
  // Another case of the family parsed its own arguments in this process already. Setting a flag
  // marks it as modified, which spares it the validation of each parse: a run of one case per
  // process does not come here.
  if (!registered().parsed.insert(scaleCase.family).second) {
    for (const std::string& name : names)
      gflags::SetCommandLineOption(name.c_str(), std::string(scale::kDefaultValue).c_str());
  }
  if (parse(args) != 0 || !setExactly(names, args.arguments())) {
    state.SkipWithError("gflags did not set exactly the flags named in the arguments");
    return;
  }

  for (auto _ : state)
    benchmark::DoNotOptimize(parse(args));
  state.counters["per_argument"] = scale::timePer(args.arguments().size());
}

const bool kRegistered = [] {
  for (benchmark::internal::Benchmark* declare :
       scale::registerEveryCase("gflags", "declare", declareCase, {10'000}))
    declare->Iterations(1);
  scale::registerEveryCase("gflags", "scan", scanCase, {10'000});
  return true;
}();

}  // namespace
