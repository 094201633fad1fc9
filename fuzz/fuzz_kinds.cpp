// Fuzzes the grammars of the numeric kinds against the models in tests/quiz/kind_models.hpp,
// which share no code with them (float: a state machine and strtod; unsigned: 128-bit
// arithmetic; duration and byte size: exact arithmetic from the written rules). The first byte
// picks the kind, the rest is the text. A text a kind reads must also read back, unchanged,
// from the kind's text form of its value. A float's text form must be std::to_chars's, with the
// exponent unpadded, both for a value read and for the text's first eight bytes taken as a
// double.
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "quiz/kinds/byte_size_kind.hpp"
#include "quiz/kinds/duration_kind.hpp"
#include "quiz/kinds/float_kind.hpp"
#include "quiz/kinds/unsigned_kind.hpp"
#include "tests/quiz/kind_models.hpp"

namespace {

template <typename Kind, typename Expected, typename Same>
void check(const Kind& kind, std::string_view text, const Expected& expected, Same same) {
  const quiz::Parsed<typename Kind::Value> actual = kind.parse(text);
  FUZZ_CHECK(actual.failure == expected.failure);
  if (!actual.ok())
    return;
  FUZZ_CHECK(same(actual.value, expected.value));
  const std::string shown(kind.format(actual.value));
  const quiz::Parsed<typename Kind::Value> back = kind.parse(shown);
  FUZZ_CHECK(back.ok());
  FUZZ_CHECK(same(back.value, expected.value));
}

bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

void checkFloatText(double value) {
  FUZZ_CHECK(quiz::FloatKind{}.format(value) == kindmodels::expectedFloatText(value));
}

bool sameCount(std::chrono::nanoseconds a, std::chrono::nanoseconds b) {
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto equal = [](const auto& a, const auto& b) { return a == b; };
  switch (data[0] % 4) {
    case 0:
      check(quiz::FloatKind{}, text, kindmodels::expectedFloat(text), sameDouble);
      if (const quiz::Parsed<double> read = quiz::FloatKind{}.parse(text); read.ok())
        checkFloatText(read.value);
      if (text.size() >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, text.data(), sizeof value);
        checkFloatText(value);
      }
      break;
    case 1:
      check(quiz::UnsignedKind{}, text, kindmodels::expectedUnsigned(text), equal);
      break;
    case 2: {
      const kindmodels::Expected<std::int64_t> model = kindmodels::expectedDuration(text);
      const kindmodels::Expected<std::chrono::nanoseconds> expected{
          model.failure, std::chrono::nanoseconds(model.value)};
      check(quiz::DurationKind{}, text, expected, sameCount);
      break;
    }
    default:
      check(quiz::ByteSizeKind{}, text, kindmodels::expectedByteSize(text), equal);
      break;
  }
  return 0;
}
