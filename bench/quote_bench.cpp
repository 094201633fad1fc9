// Throughput of the quoted form, per kind of input: plain ASCII, ASCII full of escapes, printable
// multi-byte UTF-8, invalid bytes and non-printable characters. Each kind runs at a typical
// option value's length (16 bytes), where the fixed cost shows, and at 64 KiB, where the cost
// per byte does.
//
// The output goes into one string reused across iterations, as a message under construction
// would hold it, so that the figures are those of the transformation and not of the allocator.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/quote.hpp"

namespace {

// A piece of input, never split, and what the quoted form must turn it into.
struct Unit {
  std::string_view in;
  std::string_view out;
};

// A piece that the quoted form shows as it is.
constexpr Unit kept(std::string_view text) {
  return {text, text};
}

struct Kind {
  std::string_view name;
  std::vector<Unit> units;  // repeated in order to fill the input
};

const Kind kKinds[] = {
    {"plain_ascii", {kept("quick "), kept("brown "), kept("fox "), kept("0-9=/.,:")}},
    {"ascii_escapes",
     {kept("a"),
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"\n", "\\n"},
      kept("b"),
      {"\t", "\\t"},
      {"\x01", "\\x01"},
      {"\x7f", "\\x7f"},
      {"\r", "\\r"},
      kept("c")}},
    {"cjk", {kept("漢"), kept("字"), kept("か"), kept("な"), kept("文")}},
    {"emoji", {kept("😀"), kept("🎉"), kept("👍")}},
    {"invalid_bytes",
     {{"\xff", "\\xff"},
      {"\xc0", "\\xc0"},  // never starts a sequence: it would be overlong
      {"\x80", "\\x80"},  // a continuation byte with no lead
      {"\xed", "\\xed"},  // the lead of a surrogate, rejected with its next byte
      {"\xa0", "\\xa0"},
      {"\xe6", "\\xe6"}}},  // a three-byte lead cut short by the next unit
    {"nonprintable_unicode",
     {{"\u00a0", "\\u00a0"},
      {"\u200b", "\\u200b"},
      {"\ufeff", "\\ufeff"},
      {"\U000e0001", "\\U000e0001"}}},
};

// Whole units, cycled, up to `size` bytes; and the quoted form it must give.
struct Text {
  std::string in;
  std::string expected;
};

Text buildText(const Kind& kind, std::size_t size) {
  Text text{{}, "\""};
  for (std::size_t i = 0;; ++i) {
    const Unit& unit = kind.units[i % kind.units.size()];
    if (text.in.size() + unit.in.size() > size)
      break;
    text.in.append(unit.in);
    text.expected.append(unit.out);
  }
  text.expected += '"';
  return text;
}

void quote(benchmark::State& state, const Kind& kind) {
  const Text text = buildText(kind, static_cast<std::size_t>(state.range(0)));
  std::string out;
  quiz::appendQuoted(out, text.in);
  if (out != text.expected) {
    state.SkipWithError("the input does not quote as its kind says");
    return;
  }

  for (auto _ : state) {
    out.clear();
    quiz::appendQuoted(out, text.in);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.in.size()));
}

// One benchmark per kind, named after it.
[[maybe_unused]] const bool kRegistered = [] {
  for (const Kind& kind : kKinds) {
    benchmark::RegisterBenchmark(("BM_Quote/" + std::string(kind.name)).c_str(), quote, kind)
        ->Arg(16)
        ->Arg(64 << 10);
  }
  return true;
}();

}  // namespace
