// imgconv: an image converter's command line in the GNU style. It converts nothing: it reads
// its options and prints what it would do, one "label: value" line each. It shows short options
// beside long ones (-o, --output), clusters (-vvn, -q90, -ofile), --name=value, options among
// the inputs, a required option and a required variadic argument, bounded numbers, a choice, a
// duration, a byte size, a repeatable option, a counting switch, a variable for one option,
// "@file" option files, --version and --completion=bash|zsh|fish.
//
// It also reads a configuration file in TOML, when built with quiz::config: the file named by
// --config FILE, or else $XDG_CONFIG_HOME/imgconv/config.toml (~/.config/... without it) when it
// exists. Its keys are the long option names (tags for --tag, as an array; verbose as a count);
// the output, the inputs and --config itself are not configurable. The environment and the
// arguments override it. --print-config, a request of the program's own, writes the values that
// a run would use as such a file to standard output, needing neither --output nor an INPUT.
//
//   imgconv [options] INPUT...
//
// Exit status: 0 when the options were read (or help, the version or a completion script was
// written), 2 for an error.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "quiz/kinds/bounded_kind.hpp"
#include "quiz/kinds/byte_size_kind.hpp"
#include "quiz/kinds/callback_kind.hpp"
#include "quiz/kinds/choice_kind.hpp"
#include "quiz/kinds/duration_kind.hpp"
#include "quiz/kinds/float_kind.hpp"
#include "quiz/kinds/list_kind.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/presentation/completion.hpp"
#include "quiz/settings.hpp"
#if IMGCONV_CONFIG_FILES
#include "quiz/config.hpp"
#endif

namespace {

using namespace std::chrono_literals;
using quiz::Usage;

// The words of a list, separated by single spaces.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i)
    text.append(i == 0 ? "" : " ").append(words[i]);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  quiz::OptionSet options(quiz::Settings{
      .shortErrors = true,
      .description = "Convert each INPUT image to the format of --format and write it to "
                     "--output. Options may come before, between or after the inputs; \"--\" "
                     "ends them. An argument @FILE is replaced by the lines of FILE.",
      .synopsis = "[options] INPUT...",
      .wrap = quiz::Wrap::atWidth,
      .optionFiles = true,
      .version = "imgconv 1.0.0",
      .completion = &quiz::writeCompletionFor,
      .style = quiz::Style::gnu,
  });

  auto* output = options.declare<quiz::StringKind>("output", "", Usage("where to write"));
  options.addAlias("output", "o");
  options.setPlaceholder("output", "FILE");
  options.require("output");

  auto* quality = options.declare("quality", std::int64_t{85}, Usage("quality from 1 to 100"),
                                  quiz::Bounded<quiz::IntegerKind>(1, 100));
  options.addAlias("quality", "q");
  options.setPlaceholder("quality", "N");
  options.setEnvironmentVariable("quality", "IMGCONV_QUALITY");

  const quiz::FloatKind floatKind;
  auto* scale = options.declare("scale", 1.0, Usage("size factor, greater than 0"),
                                quiz::Bounded<quiz::FloatKind>::greaterThan(0));
  options.addAlias("scale", "s");
  options.setPlaceholder("scale", "X");

  auto* format = options.declare("format", std::string("png"), Usage("output format"),
                                 quiz::ChoiceKind{"png", "jpeg", "webp"});
  options.addAlias("format", "f");

  auto* timeout = options.declare("timeout", std::chrono::nanoseconds(30s),
                                  Usage("give up after this long"), quiz::DurationKind());
  options.addAlias("timeout", "t");
  options.setPlaceholder("timeout", "DURATION");

  auto* maxSize = options.declare("max-size", std::uint64_t{10} << 20, Usage("largest output"),
                                  quiz::ByteSizeKind());
  options.setPlaceholder("max-size", "SIZE");

  auto* tags =
      options.declare("tag", std::vector<std::string>{}, Usage("a tag to attach; repeat for more"),
                      quiz::ListKind<quiz::StringKind>());
  options.setPlaceholder("tag", "TAG");

  auto* verbose =
      options.declare("verbose", std::int64_t{0}, Usage("say more; repeat to say more still"),
                      quiz::CallbackSwitchKind());
  options.addAlias("verbose", "v");

  auto* dryRun = options.declare<quiz::BooleanKind>("dry-run", false,
                                                    Usage("check everything, write nothing"));
  options.addAlias("dry-run", "n");

  std::vector<std::string>* inputs = options.declareVariadic<quiz::StringKind>(
      "INPUT", Usage("an image to convert"), quiz::Presence::required);

#if IMGCONV_CONFIG_FILES
  const std::string* configFile =
      options.declare<quiz::StringKind>("config", "", Usage("read the settings from FILE"));
  options.setPlaceholder("config", "FILE");
  options.declareRequest("print-config",
                         Usage("write the settings a run would use as TOML and exit"));
#endif

  quiz::FdSink out(STDOUT_FILENO);
  quiz::FdSink err(STDERR_FILENO);
#if IMGCONV_CONFIG_FILES
  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  // --print-config is answered once the arguments and the environment are read, and the file
  // after them, as for a run.
  const bool printConfig =
      outcome.kind == quiz::ScanOutcome::Kind::requested && outcome.message == "print-config";
  if (!outcome.completed() && !printConfig)
    return quiz::reportScanStop(outcome, options, "imgconv", err, out);
  // Read after the scan, so that a request (--help) never depends on the file; the file sets
  // only what the environment and the arguments left at its default.
  const quiz::ConfigRules rules{.notConfigurable = {"output", "config"},
                                .extraKeys = {{"tags", "tag"}}};
  const std::optional<std::string> userFile = quiz::userConfigFile("imgconv");
  quiz::ScanOutcome read;
  if (options.wasSet("config"))
    read = quiz::readConfigFile(options, *configFile, quiz::ConfigPresence::required, rules);
  else if (userFile)
    read = quiz::readConfigFile(options, *userFile, quiz::ConfigPresence::optional, rules);
  if (!read.completed())
    return quiz::reportScanStop(read, options, "imgconv", err, out);
  if (printConfig) {
    out.write(quiz::configText(options, quiz::ConfigValues::all, rules));
    return 0;
  }
#else
  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, "imgconv", err, out);
#endif

  std::cout << "inputs: " << joined(*inputs) << '\n'
            << "output: " << *output << '\n'
            << "quality: " << *quality << '\n'
            << "scale: " << floatKind.format(*scale) << '\n'
            << "format: " << *format << '\n'
            << "timeout-ms: "
            << std::chrono::duration_cast<std::chrono::milliseconds>(*timeout).count() << '\n'
            << "max-size-bytes: " << *maxSize << '\n'
            << "tags: " << joined(*tags) << '\n'
            << "verbose: " << *verbose << '\n'
            << "dry-run: " << (*dryRun ? "true" : "false") << '\n';
  return 0;
}
