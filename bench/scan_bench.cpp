// Cost of scanning quiz's arguments against its four options, per argument: a run of option
// arguments, and a tail of positional arguments after two options.
//
// The program declares its four options once and scans once, so declaring is a fixed cost of a
// run, not a cost per argument. It is measured on its own (BM_DeclareOptions). The scan
// benchmarks declare a fresh set before the timed loop and scan it again in every iteration, so
// that a constant does not skew the per-argument figures and the fitted complexity. Scanning the
// same set again does the same work as the first scan: it writes the same short values to the
// same storage and replaces the tail, which is the only state a scan leaves.
//
// The styles: the same option arguments scanned by a set in the single-dash style and by one in
// the GNU style (BM_ScanStyle), each made with settings, so that both go through the settings'
// scan and only the style differs, and the two interleaved in one loop (BM_GnuOverSingleDash),
// which gives their ratio free of the machine's drift. The GNU style's long names are scanned by a
// command of a tree too (long_gnu_in_command): the command's set holds the same options, and the
// arguments are the command's name and then the same. Built with QUIZ_SCAN_COUNT (the target
// scan_count), the file is instead a program that scans a style case once, for callgrind.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/commands.hpp"
#include "quiz/options.hpp"
#include "quiz/settings.hpp"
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

// quiz's four options, their one-byte aliases and three booleans, in a set made with `settings`,
// or in the set of the command "c" of a tree made with them: the same names in every style, so
// that the table of names is the same too.
struct StyleTable {
  quiz::CommandTree tree;
  quiz::OptionSet own;
  quiz::OptionSet& options;
  std::string* word;
  std::int64_t* numb;
  bool* fork;
  bool* all;
  bool* brief;
  bool* color;
  std::string svar = "unset";

  explicit StyleTable(const quiz::Settings& settings, bool inCommand = false)
      : tree("prog", settings),
        own(settings),
        options(inCommand ? tree.root().addCommand("c", "").options() : own) {
    word = options.declare<quiz::StringKind>("word", "foo", quiz::Usage("a string"));
    numb = options.declare<quiz::IntegerKind>("numb", 42, quiz::Usage("an int"));
    fork = options.declare<quiz::BooleanKind>("fork", false, quiz::Usage("a bool"));
    options.bind<quiz::StringKind>(svar, "svar", "bar", quiz::Usage("a string var"));
    options.addAlias("word", "w");
    options.addAlias("numb", "n");
    options.addAlias("fork", "f");
    all = options.declare<quiz::BooleanKind>("a", false, quiz::Usage("a bool"));
    brief = options.declare<quiz::BooleanKind>("b", false, quiz::Usage("a bool"));
    color = options.declare<quiz::BooleanKind>("c", false, quiz::Usage("a bool"));
  }

  // Scans as the case says: the set, or the tree, whose arguments begin with the command's name.
  quiz::ScanOutcome scan(quiz::ArgList args, bool inCommand) {
    return inCommand ? tree.scan(args).outcome : options.scan(args);
  }

  // Whether a scan of a cycle of a style case's arguments set what they give: word, numb and
  // fork, and the three booleans when `booleansToo`.
  bool scannedAsIntended(const quiz::ScanOutcome& outcome, bool booleansToo) const {
    return outcome.completed() && options.tail().empty() && *word == "x" && *numb == 7 && *fork &&
           (!booleansToo || (*all && *brief && *color));
  }
};

// The settings that differ only in the style: the single-dash style with options among
// positionals, as the GNU style has them by default. And none, a set as the quiz program's.
const quiz::Settings kNoSettings{};
const quiz::Settings kSingleDash{.optionsAmongPositionals = true};
const quiz::Settings kGnu{.style = quiz::Style::gnu};

// The same options in each style's arguments: word, numb and fork, and in the short and cluster
// cases the three booleans too. `optionsPerArgument` counts the options given per argument.
struct StyleCase {
  const quiz::Settings* settings;
  std::vector<std::string_view> cycle;
  bool booleansToo = false;
  double optionsPerArgument = 1;
  bool inCommand = false;  // scanned by a tree's command "c", its name the first argument
};

// Long names: the figure the GNU style's goal is about (`--word=x` against `-word=x`).
const StyleCase kLongNoSettings{&kNoSettings, {"-word=x", "-numb=7", "-fork"}};
const StyleCase kLongSingleDash{&kSingleDash, {"-word=x", "-numb=7", "-fork"}};
const StyleCase kLongGnu{&kGnu, {"--word=x", "--numb=7", "--fork"}};
const StyleCase kLongGnuInCommand{&kGnu, {"--word=x", "--numb=7", "--fork"}, false, 1, true};
// One-byte names with their values: attached in the GNU style (`-n7`), after "=" in the other.
const StyleCase kShortSingleDash{&kSingleDash, {"-w=x", "-n=7", "-f", "-a", "-b", "-c"}, true};
const StyleCase kShortGnu{&kGnu, {"-wx", "-n7", "-f", "-a", "-b", "-c"}, true};
// Clusters: the GNU style gives four booleans in one argument (`-fabc`), the other in four.
const StyleCase kClusterGnu{&kGnu, {"-wx", "-n7", "-fabc"}, true, 6.0 / 3.0};

ArgumentVector argumentsFor(const StyleCase& style, std::size_t count) {
  ArgumentVector args;
  if (style.inCommand)
    args.add("c");
  for (std::size_t i = 0; i < count; ++i)
    args.add(std::string(style.cycle[i % style.cycle.size()]));
  return args;
}

// N option arguments of a case, scanned by a set in its style. time_per_arg is the time per
// argument, time_per_option per option given (a cluster gives several).
void BM_ScanStyle(benchmark::State& state, const StyleCase& style) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const ArgumentVector args = argumentsFor(style, count);
  const quiz::ArgList list = args.list();

  StyleTable table(*style.settings, style.inCommand);
  if (!table.scannedAsIntended(table.scan(list, style.inCommand), style.booleansToo)) {
    state.SkipWithError("the option arguments did not scan as intended");
    return;
  }

  for (auto _ : state) {
    quiz::ScanOutcome outcome = table.scan(list, style.inCommand);
    benchmark::DoNotOptimize(outcome);
    benchmark::ClobberMemory();
  }
  const double arguments = static_cast<double>(count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  const auto kTimePerItem =
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
  state.counters["time_per_arg"] = benchmark::Counter(arguments, kTimePerItem);
  state.counters["time_per_option"] =
      benchmark::Counter(arguments * style.optionsPerArgument, kTimePerItem);
}
BENCHMARK_CAPTURE(BM_ScanStyle, long_no_settings, kLongNoSettings)->Arg(1'000)->Arg(100'000);
BENCHMARK_CAPTURE(BM_ScanStyle, long_single_dash, kLongSingleDash)->Arg(1'000)->Arg(100'000);
BENCHMARK_CAPTURE(BM_ScanStyle, long_gnu, kLongGnu)->Arg(1'000)->Arg(100'000);
BENCHMARK_CAPTURE(BM_ScanStyle, long_gnu_in_command, kLongGnuInCommand)->Arg(1'000)->Arg(100'000);
BENCHMARK_CAPTURE(BM_ScanStyle, short_single_dash, kShortSingleDash)->Arg(1'000)->Arg(100'000);
BENCHMARK_CAPTURE(BM_ScanStyle, short_gnu, kShortGnu)->Arg(1'000)->Arg(100'000);
BENCHMARK_CAPTURE(BM_ScanStyle, cluster_gnu, kClusterGnu)->Arg(1'000)->Arg(100'000);

// The two styles' scans of the same options, one after the other in every iteration, each timed
// on its own: single_ns_per_arg and gnu_ns_per_arg per argument, gnu_over_single their ratio,
// gnu_over_single_per_option the ratio per option given. Interleaved, so that the machine's
// drift falls on both alike.
void BM_GnuOverSingleDash(benchmark::State& state, const StyleCase& single, const StyleCase& gnu) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const ArgumentVector singleArgs = argumentsFor(single, count);
  const ArgumentVector gnuArgs = argumentsFor(gnu, count);
  const quiz::ArgList singleList = singleArgs.list();
  const quiz::ArgList gnuList = gnuArgs.list();

  StyleTable singleTable(*single.settings);
  StyleTable gnuTable(*gnu.settings);
  if (!singleTable.scannedAsIntended(singleTable.options.scan(singleList), single.booleansToo) ||
      !gnuTable.scannedAsIntended(gnuTable.options.scan(gnuList), gnu.booleansToo)) {
    state.SkipWithError("the option arguments did not scan as intended");
    return;
  }

  using Clock = std::chrono::steady_clock;
  Clock::duration singleTime{};
  Clock::duration gnuTime{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    quiz::ScanOutcome singleOutcome = singleTable.options.scan(singleList);
    benchmark::DoNotOptimize(singleOutcome);
    benchmark::ClobberMemory();
    const Clock::time_point middle = Clock::now();
    quiz::ScanOutcome gnuOutcome = gnuTable.options.scan(gnuList);
    benchmark::DoNotOptimize(gnuOutcome);
    benchmark::ClobberMemory();
    const Clock::time_point end = Clock::now();
    singleTime += middle - start;
    gnuTime += end - middle;
  }
  const double arguments = static_cast<double>(state.iterations()) * static_cast<double>(count);
  const double singleNs = std::chrono::duration<double, std::nano>(singleTime).count();
  const double gnuNs = std::chrono::duration<double, std::nano>(gnuTime).count();
  state.counters["single_ns_per_arg"] = singleNs / arguments;
  state.counters["gnu_ns_per_arg"] = gnuNs / arguments;
  state.counters["gnu_over_single"] = gnuNs / singleNs;
  state.counters["gnu_over_single_per_option"] =
      (gnuNs / gnu.optionsPerArgument) / (singleNs / single.optionsPerArgument);
}
BENCHMARK_CAPTURE(BM_GnuOverSingleDash, long, kLongSingleDash, kLongGnu)->Arg(1'000);
BENCHMARK_CAPTURE(BM_GnuOverSingleDash, short, kShortSingleDash, kShortGnu)->Arg(1'000);
BENCHMARK_CAPTURE(BM_GnuOverSingleDash, cluster, kShortSingleDash, kClusterGnu)->Arg(1'000);

}  // namespace

#ifdef QUIZ_SCAN_COUNT
// scan_count CASE N (bench/CMakeLists.txt builds this file a second time as it): scans N
// arguments of a style case once, so that callgrind can count OptionSet::scan alone; the commands
// and how a cost per argument comes of them are on docs/performance.md.
int main(int argc, char** argv) {
  const std::pair<std::string_view, const StyleCase*> cases[] = {
      {"long_no_settings", &kLongNoSettings},
      {"long_single_dash", &kLongSingleDash},
      {"long_gnu", &kLongGnu},
      {"long_gnu_in_command", &kLongGnuInCommand},
      {"short_single_dash", &kShortSingleDash},
      {"short_gnu", &kShortGnu},
      {"cluster_gnu", &kClusterGnu},
  };
  const StyleCase* style = nullptr;
  for (const auto& [name, known] : cases) {
    if (argc == 3 && argv[1] == name)
      style = known;
  }
  if (style == nullptr) {
    std::fprintf(stderr, "usage: scan_count CASE N; CASE is one of:");
    for (const auto& entry : cases)
      std::fprintf(stderr, " %.*s", static_cast<int>(entry.first.size()), entry.first.data());
    std::fprintf(stderr, "\n");
    return 2;
  }
  const ArgumentVector args = argumentsFor(*style, std::strtoull(argv[2], nullptr, 10));
  StyleTable table(*style->settings, style->inCommand);
  if (!table.scannedAsIntended(table.scan(args.list(), style->inCommand), style->booleansToo)) {
    std::fprintf(stderr, "scan_count: the option arguments did not scan as intended\n");
    return 1;
  }
  return 0;
}
#endif
