// Where an option set keeps its options: the arena under it, a set on the caller's memory, many
// options and long texts, moves, and the index kept in byte order whatever the declaration order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/internal/arena.hpp"
#include "quiz/options.hpp"

// Every allocation of this test program is counted, so that a test can tell whether a piece of
// code touched the heap. The replacements pair malloc with free, which the compiler cannot see
// through once it has inlined them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size))
    return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
#pragma GCC diagnostic pop

namespace quiz {
namespace {

bool within(const void* pointer, std::span<const std::byte> memory) {
  const auto* byte = static_cast<const std::byte*>(pointer);
  return byte >= memory.data() && byte < memory.data() + memory.size();
}

// Pieces of every alignment, filled with their own byte: none may overlap another or sit
// misaligned, on the caller's memory, past it in heap chunks, or in a chunk of its own.
TEST(Arena, GivesAlignedPiecesThatDoNotOverlap) {
  alignas(std::max_align_t) std::array<std::byte, 256> first{};
  internal::Arena arena(first);
  struct Piece {
    unsigned char* start;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Piece> pieces;
  const std::size_t sizes[] = {1, 3, 8, 13, 64, 200, 5000};
  const std::size_t alignments[] = {1, 2, 4, 8, 16};
  for (int round = 0; round < 20; ++round) {
    for (std::size_t size : sizes) {
      for (std::size_t alignment : alignments) {
        auto* start = static_cast<unsigned char*>(arena.allocate(size, alignment));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(start) % alignment, 0U) << size;
        const auto fill = static_cast<unsigned char>(pieces.size());
        std::fill_n(start, size, fill);
        pieces.push_back({start, size, fill});
      }
    }
  }
  for (const Piece& piece : pieces)
    ASSERT_TRUE(std::all_of(piece.start, piece.start + piece.size,
                            [&piece](unsigned char byte) { return byte == piece.fill; }));
  EXPECT_TRUE(within(pieces.front().start, first));
  EXPECT_FALSE(within(pieces.back().start, first));
}

TEST(Arena, UsesTheCallersMemoryBeforeTheHeap) {
  alignas(std::max_align_t) std::array<std::byte, 64> first{};
  internal::Arena arena(first);
  const std::size_t before = allocations;
  EXPECT_TRUE(within(arena.allocate(40, 8), first));
  EXPECT_TRUE(within(arena.allocate(24, 8), first));
  EXPECT_EQ(allocations, before);
  EXPECT_FALSE(within(arena.allocate(1, 1), first));
  EXPECT_EQ(allocations, before + 1);
}

TEST(Arena, MovedArenaGoesOnWhereTheOtherStopped) {
  alignas(std::max_align_t) std::array<std::byte, 64> first{};
  internal::Arena from(first);
  auto* a = static_cast<std::byte*>(from.allocate(8, 8));
  internal::Arena to(std::move(from));
  EXPECT_EQ(static_cast<std::byte*>(to.allocate(8, 8)), a + 8);
  // The moved-from arena owns nothing of the caller's memory and starts over on the heap.
  EXPECT_FALSE(within(from.allocate(8, 8), first));
}

// A set on the caller's memory declares, binds, scans and answers without touching the heap as
// long as that memory lasts and the values fit in their own storage.
TEST(OptionSetMemory, HandfulOfOptionsOnCallersMemoryNeedNoAllocation) {
  alignas(std::max_align_t) std::array<std::byte, 2048> memory{};
  std::string svar;
  const std::size_t before = allocations;
  {
    OptionSet options(memory);
    std::string* word = options.declare<StringKind>("word", "foo", Usage("a string"));
    std::int64_t* numb = options.declare<IntegerKind>("numb", 42, Usage("an int"));
    bool* fork = options.declare<BooleanKind>("fork", false, Usage("a bool"));
    options.bind<StringKind>(svar, "svar", "bar", Usage("a string var"));
    const char* const args[] = {"-word=x", "-numb=7", "-fork", "--svar", "y", "tail"};
    ASSERT_TRUE(options.scan(args).completed());
    EXPECT_EQ(*word, "x");
    EXPECT_EQ(*numb, 7);
    EXPECT_TRUE(*fork);
    EXPECT_TRUE(options.wasSet("svar"));
  }
  EXPECT_EQ(allocations, before);
  EXPECT_EQ(svar, "y");
}

TEST(OptionSetMemory, ProcessWideSetDeclaresQuizsOptionsWithoutAllocation) {
  const std::size_t before = allocations;
  OptionSet& options = commandLine();
  options.declare<StringKind>("word", "foo", Usage("a string"));
  options.declare<IntegerKind>("numb", 42, Usage("an int"));
  options.declare<BooleanKind>("fork", false, Usage("a bool"));
  EXPECT_EQ(allocations, before);
}

// Past the first memory and past every doubling of the index, with texts longer than a chunk:
// every option keeps its handle, its texts and its place in byte order.
TEST(OptionSetMemory, ManyOptionsWithLongTextsKeepEverything) {
  alignas(std::max_align_t) std::array<std::byte, 256> memory{};
  OptionSet options(memory);
  constexpr int kCount = 300;
  const auto nameOf = [](int i) { return "option-" + std::to_string(i * 7919 % kCount); };
  const auto usageOf = [](int i) { return std::string(static_cast<std::size_t>(i) * 13, 'u'); };
  std::vector<std::int64_t*> handles;
  for (int i = 0; i < kCount; ++i)
    handles.push_back(options.declare<IntegerKind>(nameOf(i), i, Usage(usageOf(i))));

  std::vector<std::string> args;
  for (int i = 0; i < kCount; ++i)
    args.push_back(std::string("-").append(nameOf(i)).append("=").append(std::to_string(-i)));
  std::vector<const char*> argv;
  for (const std::string& arg : args)
    argv.push_back(arg.c_str());
  ASSERT_TRUE(options.scan(argv).completed());
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(*handles[static_cast<std::size_t>(i)], -i);
    const auto info = options.lookup(nameOf(i));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->usage, usageOf(i));
    EXPECT_EQ(info->defaultText, std::to_string(i));
  }
  std::vector<std::string> listed;
  options.visit([&listed](const OptionInfo& info) { listed.emplace_back(info.name); });
  EXPECT_EQ(listed.size(), static_cast<std::size_t>(kCount));
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
}

// Names sharing their first eight bytes, declared in several orders: listed in byte order, each
// found as itself, and a second declaration of any of them refused.
TEST(OptionSetMemory, IndexKeepsByteOrderWhateverTheDeclarationOrder) {
  std::vector<std::string> names = {"a",         "ab",         "abcdefgh", "abcdefghi",
                                    "abcdefghj", "abcdefghij", "b",        "\xff\xff"};
  std::mt19937 shuffle(12345);
  for (int order = 0; order < 6; ++order) {
    if (order == 1)
      std::reverse(names.begin(), names.end());
    else if (order > 1)
      std::shuffle(names.begin(), names.end(), shuffle);
    OptionSet options;
    for (const std::string& name : names)
      options.declare<IntegerKind>(name, 0, Usage("u"));
    std::vector<std::string> listed;
    options.visit([&listed](const OptionInfo& info) { listed.emplace_back(info.name); });
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(listed, sorted) << "order " << order;
    for (const std::string& name : names) {
      EXPECT_EQ(options.lookup(name)->name, name);
      const std::optional<std::string> problem = options.checkName(name);
      ASSERT_TRUE(problem.has_value());
      EXPECT_TRUE(problem->ends_with(" is declared twice")) << *problem;
    }
  }
}

// Ten thousand names sharing a long beginning, declared from the last to the first and then in
// a shuffled order: each is found as itself, none as another, and each refused a second time.
TEST(OptionSetMemory, ThousandsOfNamesSharingABeginningInAnyOrder) {
  constexpr int kCount = 10'000;
  std::vector<std::string> names;
  for (int i = 0; i < kCount; ++i) {
    std::string number = std::to_string(i);
    names.push_back("database-connection-" + std::string(5 - number.size(), '0') + number);
  }
  std::vector<std::string> shuffled = names;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  for (const std::vector<std::string>& order :
       {std::vector<std::string>(names.rbegin(), names.rend()), shuffled}) {
    OptionSet options;
    std::vector<std::int64_t*> handles;
    for (const std::string& name : order)
      handles.push_back(options.declare<IntegerKind>(name, 0, Usage("u")));
    for (std::size_t i = 0; i < order.size(); ++i) {
      ASSERT_TRUE(options.set(order[i], std::to_string(i)).completed()) << order[i];
      ASSERT_EQ(*handles[i], static_cast<std::int64_t>(i)) << order[i];
      ASSERT_EQ(options.lookup(order[i])->name, order[i]);
      ASSERT_TRUE(options.checkName(order[i]).has_value());
    }
    EXPECT_FALSE(options.lookup("database-connection-").has_value());
    EXPECT_FALSE(options.lookup("database-connection-100000").has_value());
    std::vector<std::string> listed;
    options.visit([&listed](const OptionInfo& info) { listed.emplace_back(info.name); });
    EXPECT_EQ(listed, names);
  }
}

// Aliases are further names in the same table: thousands of them are found as their options,
// declared in any order, and none can be declared again as an option or another alias.
TEST(OptionSetMemory, ThousandsOfAliasesAreFoundAsTheirOptions) {
  constexpr int kCount = 5'000;
  OptionSet options;
  std::vector<std::int64_t*> handles;
  for (int i = kCount - 1; i >= 0; --i) {
    const std::string name = "database-connection-" + std::to_string(i);
    handles.push_back(options.declare<IntegerKind>(name, 0, Usage("u")));
    options.addAlias(name, "db" + std::to_string(i));
  }
  for (int i = 0; i < kCount; ++i) {
    const std::string alias = "db" + std::to_string(i);
    ASSERT_TRUE(options.set(alias, std::to_string(i)).completed()) << alias;
    ASSERT_EQ(*handles[static_cast<std::size_t>(kCount - 1 - i)], i) << alias;
    ASSERT_EQ(options.lookup(alias)->name, "database-connection-" + std::to_string(i));
    ASSERT_TRUE(options.checkName(alias).has_value()) << alias;
  }
  EXPECT_FALSE(options.lookup("db").has_value());
  EXPECT_EQ(options.lookup("db7")->aliases, std::vector<std::string_view>{"db7"});
}

#if defined(__SANITIZE_ADDRESS__)
#define QUIZ_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIZ_TEST_ASAN 1
#endif
#endif

#ifdef QUIZ_TEST_ASAN
// A handle kept past its set points into memory the set has freed: AddressSanitizer reports
// reading it.
TEST(OptionSetMemory, AHandleReadAfterItsSetIsGoneIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto readAfterTheSet = [] {
    std::int64_t* numb = nullptr;
    {
      OptionSet options;
      numb = options.declare<IntegerKind>("numb", 42, Usage("an int"));
    }
    return *static_cast<volatile std::int64_t*>(numb);
  };
  EXPECT_DEATH(readAfterTheSet(), "heap-use-after-free");
}
#endif

// Memory the caller lent a set is the caller's again once the set is gone, to use as it likes;
// under AddressSanitizer too, where memory left marked unusable would be reported here, or in
// whatever function later reuses the stack below this one.
TEST(OptionSetMemory, TheCallersMemoryIsUsableOnceTheSetIsGone) {
  alignas(std::max_align_t) std::array<std::byte, 2048> memory{};
  {
    OptionSet options(memory);
    options.declare<StringKind>("word", "foo", Usage("a string"));
    options.declare<IntegerKind>("numb", 42, Usage("an int"));
  }
  std::fill(memory.begin(), memory.end(), std::byte{0x5a});
  EXPECT_EQ(std::count(memory.begin(), memory.end(), std::byte{0x5a}), 2048);
}

// Texts that are empty views with no bytes behind them are kept as empty texts.
TEST(OptionSetMemory, EmptyTextsWithNoBytesAreKept) {
  OptionSet options;
  options.declare<StringKind>("word", std::string(), Usage(std::string_view()));
  const auto info = options.lookup("word");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->usage, "");
  EXPECT_EQ(info->defaultText, "");
}

TEST(OptionSetMemory, DeclaringANameSharingEightBytesTwiceIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  OptionSet options;
  options.declare<IntegerKind>("abcdefghi", 0, Usage("u"));
  options.declare<IntegerKind>("abcdefghj", 0, Usage("u"));
  EXPECT_DEATH(options.declare<IntegerKind>("abcdefghi", 0, Usage("u")),
               "quiz options: option \"abcdefghi\" is declared twice\n");
}

// Handles and texts stay where they were: the arena's chunks move with the set.
TEST(OptionSetMemory, MovesKeepHandlesAndTexts) {
  alignas(std::max_align_t) std::array<std::byte, 512> memory{};
  OptionSet first(memory);
  std::string* word = first.declare<StringKind>("word", "foo", Usage("a string"));
  std::int64_t* numb = first.declare<IntegerKind>("numb", 42, Usage("an int"));

  OptionSet moved(std::move(first));
  const char* const args[] = {"-word=moved", "-numb=1"};
  ASSERT_TRUE(moved.scan(args).completed());
  EXPECT_EQ(*word, "moved");
  EXPECT_EQ(*numb, 1);

  // Assigning over a set with options of its own, one holding a long value, ends those.
  OptionSet assigned;
  std::string* old = assigned.declare<StringKind>("old", std::string(1000, 'o'), Usage("u"));
  ASSERT_EQ(old->size(), 1000U);
  assigned = std::move(moved);
  const char* const more[] = {"-word=assigned"};
  ASSERT_TRUE(assigned.scan(more).completed());
  EXPECT_EQ(*word, "assigned");
  EXPECT_EQ(assigned.lookup("numb")->usage, "an int");
  EXPECT_FALSE(assigned.lookup("old").has_value());

  // What is left behind is an empty set that can be used again.
  EXPECT_FALSE(moved.lookup("word").has_value());
  std::int64_t* again = moved.declare<IntegerKind>("word", 5, Usage("again"));
  const char* const reuse[] = {"-word=6"};
  ASSERT_TRUE(moved.scan(reuse).completed());
  EXPECT_EQ(*again, 6);
}

}  // namespace
}  // namespace quiz
