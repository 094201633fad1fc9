// What the tests of the value kinds share: texts made from a few pieces, for comparing a kind
// with its model over every short text, and the outcome of scanning a few arguments.
#pragma once

#include <cstddef>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "quiz/kinds.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"

namespace quiz::testing_kinds {

// Calls `visit` with every text of at most `most` pieces, each piece one of `pieces`.
inline void forEachText(std::span<const std::string_view> pieces, std::size_t most,
                        const std::function<void(std::string_view)>& visit) {
  std::vector<std::size_t> chosen;  // indices into `pieces`, as the digits of a counter
  std::string text;
  while (true) {
    text.clear();
    for (const std::size_t index : chosen)
      text.append(pieces[index]);
    visit(text);
    std::size_t at = 0;
    while (at < chosen.size() && ++chosen[at] == pieces.size())
      chosen[at++] = 0;
    if (at == chosen.size()) {
      if (chosen.size() == most)
        return;
      chosen.push_back(0);
    }
  }
}

// `count` texts of up to `longest` pieces drawn at random, the same on every run.
inline std::vector<std::string> randomTexts(std::span<const std::string_view> pieces,
                                            std::size_t longest, std::size_t count) {
  std::mt19937 generator(20240518);
  std::uniform_int_distribution<std::size_t> length(1, longest);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::vector<std::string> texts(count);
  for (std::string& text : texts) {
    for (std::size_t n = length(generator); n > 0; --n)
      text.append(pieces[piece(generator)]);
  }
  return texts;
}

// Expects `kind` to read `text` as its model does: the same reason and, for a text both read,
// values that `same` finds equal.
template <typename Kind, typename Expected, typename Same>
void expectAsModelled(const Kind& kind, std::string_view text, const Expected& expected,
                      Same same) {
  const Parsed<typename Kind::Value> actual = kind.parse(text);
  ASSERT_EQ(actual.failure, expected.failure) << '"' << text << '"';
  if (actual.ok()) {
    ASSERT_TRUE(same(actual.value, expected.value)) << '"' << text << '"';
  }
}

template <typename Kind, typename Expected>
void expectAsModelled(const Kind& kind, std::string_view text, const Expected& expected) {
  expectAsModelled(kind, text, expected, [](const auto& a, const auto& b) { return a == b; });
}

// The usage listing of `options` for a program called "prog".
inline std::string listing(const OptionSet& options) {
  StringSink sink;
  options.writeUsage(sink, "prog");
  return sink.take();
}

// The message of scanning `args`, or "completed".
inline std::string scanMessage(OptionSet& options, std::vector<const char*> args) {
  const ScanOutcome outcome = options.scan(args);
  return outcome.completed() ? "completed" : outcome.message;
}

}  // namespace quiz::testing_kinds
