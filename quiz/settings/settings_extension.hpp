// What a set made with settings keeps besides its options, and how it takes part in a scan and
// in what the set tells about itself. Private to the library; the set reaches it only through
// SetExtension.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quiz/internal/option_record.hpp"
#include "quiz/internal/set_extension.hpp"
#include "quiz/options.hpp"
#include "quiz/sources/option_files.hpp"

namespace quiz::internal {

// What per-option settings add to an option or a positional, made at the first one used.
struct OptionExtras {
  // The option's other names, in the order they were added.
  struct Alias {
    std::string_view name;
    Alias* next;
  };
  Alias* firstAlias = nullptr;
  Alias* lastAlias = nullptr;
  std::string_view placeholder;
  std::string_view group;
  std::string_view environmentVariable;  // given by setEnvironmentVariable
  bool noEnvironment = false;            // setEnvironmentVariable gave none
  bool required = false;
  bool variadic = false;
};

// The width a listing made with `settings` wraps at when it goes to `sink`; 0 for none.
std::size_t listingWidth(const Settings& settings, const TextSink& sink);

class SettingsExtension final : public SetExtension {
 public:
  SettingsExtension() = default;
  ~SettingsExtension() override;

  // The set-wide settings, their texts already copied to where they live as long as the set.
  void keep(const Settings& settings) { settings_ = settings; }

  void entered(const OptionRecord& option) override { claimVariable(option); }
  void startScan(ArgList args) override;
  PositionalStep atPositional(ArgList args, std::size_t at) override;
  ScanOutcome placeError(ScanOutcome error, const char* argument) const override;
  bool readsOptionArguments() const override { return settings_.style == Style::gnu; }
  std::optional<ScanOutcome> readOptionArgument(OptionSet& set, ArgList args, std::size_t& next,
                                                std::string_view arg) override;
  std::string didYouMean(const OptionSet& set, std::string_view typed) const override;
  ScanEnd finishScan(RecordChain options, ArgList rest) override;

  void describe(const OptionRecord& option, OptionInfo& info) const override;
  std::vector<PositionalInfo> positionals() const override;
  const Settings& settings() const override { return settings_; }
  void writeListing(const OptionSet& set, RecordChain options, TextSink& sink,
                    std::string_view programName) const override;
  ScanOutcome requested(const OptionRecord& option, std::string_view value,
                        std::string_view subject) override;
  int answerRequest(const OptionSet& set, const ScanOutcome& request, TextSink& help,
                    TextSink& errors, std::string_view programName) const override;
  void reportError(const OptionSet& set, std::string_view message, TextSink& errors,
                   std::string_view programName) const override;

  // Takes `positional`, whose extras are made, as the next declared positional; aborts for one
  // that cannot follow those before it.
  void enterPositional(OptionRecord& positional);
  // An option is required, or may be read from a variable.
  void noteRequired() { anyRequired_ = true; }
  void noteEnvironment() { anyEnvironment_ = true; }
  // Keeps the variable `option` is read from now as its own; aborts when another option is read
  // from it (sources/environment.cpp). Before the variable changes, `option` gives it up.
  void claimVariable(const OptionRecord& option);
  void releaseVariable(const OptionRecord& option);

 private:
  // The GNU style's option arguments (settings/gnu_syntax.cpp): "--name[=value]", and a cluster
  // of short options "-abc".
  struct Typed;
  std::optional<ScanOutcome> readLongOption(OptionSet& set, ArgList args, std::size_t& next,
                                            std::string_view arg);
  std::optional<ScanOutcome> readShortOptions(OptionSet& set, ArgList args, std::size_t& next,
                                              std::string_view arg);
  // What a long name that is no option's stands for: an option it abbreviates, or the outcome
  // that ends the scan (help, an ambiguous or unknown option).
  struct Unlisted {
    OptionRecord* option;
    std::optional<ScanOutcome> stop;
  };
  Unlisted withoutExactName(OptionSet& set, std::string_view name, const char* argument) const;
  std::optional<ScanOutcome> answer(const OptionRecord& option, std::string_view value,
                                    const Typed& typed, const char* argument);
  // A program's own request: kept as this scan's answer if it is the first, or refused with a
  // value given to it.
  ScanOutcome ownRequest(const OptionRecord& option, std::string_view value,
                         std::string_view subject);
  ScanOutcome missingValue(const Typed& typed, const char* argument) const;
  ScanOutcome refused(const OptionRecord& option, std::string_view value, std::string_view reason,
                      const Typed& typed, const char* argument) const;
  bool mayBeLongName(const OptionSet& set, std::string_view text);
  // Gives `option` the value its occurrence takes: attached, its stand-alone text, or the next
  // argument; then ends the scan for a request or a refused value.
  std::optional<ScanOutcome> takeOccurrence(OptionRecord& option, const Typed& typed,
                                            std::optional<std::string_view> attached, ArgList args,
                                            std::size_t& next);
  // "unknown option --qualty; did you mean --quality?"
  ScanOutcome unknownOption(const OptionSet& set, std::string_view typed) const;
  // Whether the options may stand among positionals in this scan.
  bool optionsAmongPositionals() const;

  // The phases of the end of a scan (settings/finish_scan.cpp).
  ArgList collectPositionals(ArgList rest);
  ScanEnd assignDeclaredPositionals(ArgList positionals);
  ScanOutcome readEnvironment(RecordChain options) const;  // sources/environment.cpp
  ScanOutcome checkRequired(RecordChain options) const;
  // The end of a scan that met a program's own request.
  ScanEnd answerOwnRequest(RecordChain options, ScanEnd end) const;
  // How the GNU style's messages name an option of their own accord: "--output" by its long name,
  // or "-o" when it has only a short one.
  static std::string gnuSpelling(const OptionRecord& option);

  // The variable `option` is read from; empty for none (sources/environment.cpp).
  std::string variableOf(const OptionRecord& option) const;
  // The width the listing wraps at when it goes to `sink`; 0 for none.
  std::size_t wrapWidth(const TextSink& sink) const;
  // The message with the place of `argument` in an option file before it, if it came from one.
  ScanOutcome placed(ScanOutcome outcome, const char* argument) const;

  Settings settings_;
  // With Settings::optionsAmongPositionals, the positional arguments met so far by the scan, and
  // those of the scan before, which tail() may have given to this scan as its arguments.
  std::vector<const char*> collected_;
  std::vector<const char*> collectedBefore_;
  OptionRecord* firstPositional_ = nullptr;  // linked through OptionRecord::next
  OptionRecord* lastPositional_ = nullptr;
  std::size_t requiredPositionals_ = 0;  // a required variadic one counts once
  bool posixlyCorrect_ = false;          // the environment asked this scan to end options early
  // The first bytes and the lengths of the set's long names, as of when it had namesCounted_.
  std::bitset<256> longInitials_;
  std::bitset<64> longLengths_;
  std::size_t namesCounted_ = 0;
  // The first of the program's own request options this scan met, answered at its end.
  const OptionRecord* pendingRequest_ = nullptr;
  bool anyRequired_ = false;
  bool anyEnvironment_ = false;
  // Each variable an option is read from, and that option: no two options share one.
  std::unordered_map<std::string, const OptionRecord*> variables_;
  // With Settings::optionFiles: the files read by the scan.
  OptionFileReader files_;
};

}  // namespace quiz::internal
