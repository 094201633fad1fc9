// The option names and argument vectors of the scaling benchmarks: bench/scale_bench.cpp for the
// option set and bench/scale_peers/ for other libraries declare the same names in the same order
// and scan the same arguments, so that their figures compare.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scale {

// How the names of one set relate to each other. An index keyed on a name's first bytes, or one
// that compares names from the start, behaves differently on each.
enum class Family {
  distinctStarts,  // no two names share their first eight bytes: "kqwhzmbe_opt"
  sharedStart,     // all share their first twelve: "long_option_00042"
  longPrefix,      // all share their first thirty-three:
                   // "database-replica-connection-pool-00042-timeout"
};

// The order of declaration, relative to the byte order of the names.
enum class Order { ascending, descending, shuffled };

struct Case {
  Family family;
  Order order;
  std::string_view label;  // names the case in benchmark names and tables
};

inline constexpr Case kDistinctShuffled{Family::distinctStarts, Order::shuffled,
                                        "distinct_starts/shuffled"};
inline constexpr Case kSharedAscending{Family::sharedStart, Order::ascending,
                                       "shared_start/ascending"};
inline constexpr Case kSharedDescending{Family::sharedStart, Order::descending,
                                        "shared_start/descending"};
inline constexpr Case kSharedShuffled{Family::sharedStart, Order::shuffled,
                                      "shared_start/shuffled"};
inline constexpr Case kLongPrefixShuffled{Family::longPrefix, Order::shuffled,
                                          "long_prefix/shuffled"};

inline constexpr Case kCases[] = {kDistinctShuffled, kSharedAscending, kSharedDescending,
                                  kSharedShuffled, kLongPrefixShuffled};

// The most names a family has: its names number them in five decimal digits.
inline constexpr std::size_t kMaxNames = 100'000;

// The number of option arguments a scan benchmark scans.
inline constexpr std::size_t kScanArguments = 1'000;

// The value every scanned argument gives its option, and the default it replaces.
inline constexpr std::string_view kScannedValue = "v";
inline constexpr std::string_view kDefaultValue = "d";

// The name of option `index` (below kMaxNames) of a family; the same index gives the same name
// on every platform, and different indexes different names.
std::string nameOf(Family family, std::size_t index);

// `count` (at most kMaxNames) names of the case's family in the case's order of declaration.
std::vector<std::string> namesInOrder(const Case& scaleCase, std::size_t count);

// kScanArguments arguments "--name=v", each naming one of `names` drawn at random (the same draw
// on every platform), so that every part of the set is looked up.
std::vector<std::string> scanArguments(const std::vector<std::string>& names);

// The name in an argument of scanArguments.
std::string_view nameInArgument(std::string_view argument);

// The value each of `names` should have after scanning `arguments`: the scanned value if an
// argument names it, else the default.
std::vector<std::string_view> valuesAfterScan(const std::vector<std::string>& names,
                                              const std::vector<std::string>& arguments);

}  // namespace scale
