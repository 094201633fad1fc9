// Fuzzes reading a configuration file into a set with an option of every kind. Whatever the
// bytes, reading ends in an outcome: completed, or an error whose message is one line placed
// in the file. A file read without error writes back as TOML that reads again, into a set
// declared the same way, to the same values.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "quiz/config.hpp"
#include "quiz/kinds/bounded_kind.hpp"
#include "quiz/kinds/byte_size_kind.hpp"
#include "quiz/kinds/callback_kind.hpp"
#include "quiz/kinds/choice_kind.hpp"
#include "quiz/kinds/duration_kind.hpp"
#include "quiz/kinds/float_kind.hpp"
#include "quiz/kinds/list_kind.hpp"
#include "quiz/kinds/unsigned_kind.hpp"
#include "quiz/options.hpp"

namespace {

void declareAll(quiz::OptionSet& options) {
  using quiz::Usage;
  options.declare("quality", std::int64_t{85}, Usage("quality"),
                  quiz::Bounded<quiz::IntegerKind>(1, 100));
  options.addAlias("quality", "q");
  options.declare("scale", 1.0, Usage("scale"), quiz::FloatKind());
  options.declare("format", std::string("png"), Usage("format"),
                  quiz::ChoiceKind{"png", "jpeg", "webp"});
  options.declare("timeout", std::chrono::nanoseconds(0), Usage("timeout"), quiz::DurationKind());
  options.declare("max-size", std::uint64_t{0}, Usage("size"), quiz::ByteSizeKind());
  options.declare("count", std::uint64_t{0}, Usage("count"), quiz::UnsignedKind());
  options.declare("tag", std::vector<std::string>{}, Usage("tags"),
                  quiz::ListKind<quiz::StringKind>());
  options.declare("n", std::vector<std::int64_t>{}, Usage("numbers"),
                  quiz::ListKind<quiz::IntegerKind>());
  options.declare("verbose", std::int64_t{0}, Usage("verbosity"), quiz::CallbackSwitchKind());
  options.declare<quiz::BooleanKind>("dry-run", false, Usage("dry run"));
  options.declare<quiz::StringKind>("name", "", Usage("name"));
  options.declare<quiz::IntegerKind>("out.level", 0, Usage("grouped"));
}

std::map<std::string, std::string> valuesOf(const quiz::OptionSet& options) {
  std::map<std::string, std::string> values;
  options.visit([&](const quiz::OptionInfo& info) { values[std::string(info.name)] = info.value; });
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  quiz::OptionSet options;
  declareAll(options);
  const quiz::ScanOutcome outcome = quiz::readConfigText(options, text, "fuzz.toml");
  if (!outcome.completed()) {
    FUZZ_CHECK(outcome.kind == quiz::ScanOutcome::Kind::error);
    FUZZ_CHECK(outcome.message.starts_with("fuzz.toml:"));
    FUZZ_CHECK(outcome.message.find('\n') == std::string::npos);
    return 0;
  }
  options.visit([](const quiz::OptionInfo& info) {
    FUZZ_CHECK(info.source == quiz::ValueSource::defaultValue ||
               info.source == quiz::ValueSource::configFile);
  });
  const std::string written = quiz::configText(options);
  quiz::OptionSet again;
  declareAll(again);
  FUZZ_CHECK(quiz::readConfigText(again, written, "written").completed());
  FUZZ_CHECK(valuesOf(again) == valuesOf(options));
  return 0;
}
