// Fuzzes reading a configuration file into a set with an option of every kind, and into a tree
// of commands whose root and commands have such sets. Whatever the bytes, reading ends in an
// outcome: completed, or an error whose message is one line placed in the file. A file read
// without error writes back as TOML that reads again, into a set or tree declared the same way,
// to the same values.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "quiz/commands.hpp"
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

// A tree whose root, `remote` (alias rm), `remote add` and `out` (named as the root's grouped
// options begin) each have an option of every kind.
std::unique_ptr<quiz::CommandTree> makeTree() {
  auto tree = std::make_unique<quiz::CommandTree>("fuzz");
  quiz::Command& remote = tree->root().addCommand("remote", "remote");
  remote.addAlias("rm");
  quiz::Command& add = remote.addCommand("add", "add");
  quiz::Command& out = tree->root().addCommand("out", "out");
  for (quiz::Command* command : {&tree->root(), &remote, &add, &out})
    declareAll(command->options());
  return tree;
}

void addValues(const quiz::OptionSet& options, std::string_view prefix,
               std::map<std::string, std::string>& values) {
  options.visit([&](const quiz::OptionInfo& info) {
    FUZZ_CHECK(info.source == quiz::ValueSource::defaultValue ||
               info.source == quiz::ValueSource::configFile);
    values[std::string(prefix).append(info.name)] = info.value;
  });
}

std::map<std::string, std::string> valuesOf(const quiz::OptionSet& options) {
  std::map<std::string, std::string> values;
  addValues(options, "", values);
  return values;
}

std::map<std::string, std::string> valuesOf(const quiz::CommandTree& tree) {
  std::map<std::string, std::string> values;
  addValues(tree.root().options(), "", values);
  for (const quiz::Command* command : tree.root().commands()) {
    addValues(command->options(), command->path(), values);
    for (const quiz::Command* below : command->commands())
      addValues(below->options(), below->path(), values);
  }
  return values;
}

// Reads `text` into `target`, then what configText writes of it into another made the same way.
template <class Target, class Make>
void readAndWriteBack(std::string_view text, Make make) {
  Target target = make();
  const quiz::ScanOutcome outcome = quiz::readConfigText(*target, text, "fuzz.toml");
  if (!outcome.completed()) {
    FUZZ_CHECK(outcome.kind == quiz::ScanOutcome::Kind::error);
    FUZZ_CHECK(outcome.message.starts_with("fuzz.toml:"));
    FUZZ_CHECK(outcome.message.find('\n') == std::string::npos);
    return;
  }
  const std::string written = quiz::configText(*target);
  Target again = make();
  FUZZ_CHECK(quiz::readConfigText(*again, written, "written").completed());
  FUZZ_CHECK(valuesOf(*again) == valuesOf(*target));
}

std::unique_ptr<quiz::OptionSet> makeSet() {
  auto options = std::make_unique<quiz::OptionSet>();
  declareAll(*options);
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  readAndWriteBack<std::unique_ptr<quiz::OptionSet>>(text, &makeSet);
  readAndWriteBack<std::unique_ptr<quiz::CommandTree>>(text, &makeTree);
  return 0;
}
