// The one seam between an option set's core and what lies beyond it: everything a set made with
// settings adds to a scan and to what the set tells about itself. Private to the library.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/internal/option_record.hpp"
#include "quiz/options.hpp"
#include "quiz/settings.hpp"

namespace quiz::internal {

// Records linked through OptionRecord::next, for a range-based for.
class RecordChain {
 public:
  class Iterator {
   public:
    using value_type = OptionRecord*;
    using difference_type = std::ptrdiff_t;
    explicit Iterator(OptionRecord* at = nullptr) : at_(at) {}
    OptionRecord* operator*() const { return at_; }
    Iterator& operator++() {
      at_ = at_->next;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator&) const = default;

   private:
    OptionRecord* at_;
  };

  explicit RecordChain(OptionRecord* first) : first_(first) {}
  Iterator begin() const { return Iterator(first_); }
  Iterator end() const { return Iterator(); }

 private:
  OptionRecord* first_;
};

// What the scan does at a positional argument.
struct PositionalStep {
  enum class Kind {
    endsOptions,  // the options end here: the argument and those after it are the rest
    collected,    // kept as a positional argument; the scan goes on with the next
    replaced,     // replaced, with those after it, by `arguments`, which the scan goes on with
    failed,       // the scan ends with `failure`
  };
  Kind kind = Kind::endsOptions;
  ArgList arguments;
  ScanOutcome failure;
};

// How a scan that met no error ended: its outcome, and the positional arguments the set gives
// as its tail.
struct ScanEnd {
  ScanOutcome outcome;
  ArgList tail;
};

// Made by the first setting a program uses, in the set's arena; the set destroys it. Its one
// implementation, SettingsExtension, anchors its vtable in quiz/settings/settings.cpp, so a
// program that uses no setting links none of its code. It never writes the set's fields: what
// it decides comes back as return values.
class SetExtension {
 public:
  SetExtension() = default;
  SetExtension(const SetExtension&) = delete;
  SetExtension& operator=(const SetExtension&) = delete;
  virtual ~SetExtension();

  // `option` is declared: the set has entered it in its table and its list.
  virtual void entered(const OptionRecord& option) = 0;
  // A scan of `args` starts.
  virtual void startScan(ArgList args) = 0;
  // The scan met the positional argument args[at].
  virtual PositionalStep atPositional(ArgList args, std::size_t at) = 0;
  // The scan stops at `error`, met at `argument`: the error as the user is to see it.
  virtual ScanOutcome placeError(ScanOutcome error, const char* argument) const = 0;
  // Whether the extension reads the option arguments, in a style other than the single-dash one.
  virtual bool readsOptionArguments() const = 0;
  // Reads the option argument `arg`, which is args[next - 1], and the value it takes, moving
  // `next` past what it took: nothing when the scan goes on, else the outcome that ends it.
  virtual std::optional<ScanOutcome> readOptionArgument(OptionSet& set, ArgList args,
                                                        std::size_t& next,
                                                        std::string_view arg) = 0;
  // "; did you mean -quality?" for an unknown name, when the settings ask for suggestions.
  virtual std::string didYouMean(const OptionSet& set, std::string_view typed) const = 0;
  // The options are scanned without an error; `rest` is what follows the end of the options.
  virtual ScanEnd finishScan(RecordChain options, ArgList rest) = 0;

  // What the settings add to an option's OptionInfo.
  virtual void describe(const OptionRecord& option, OptionInfo& info) const = 0;
  virtual std::vector<PositionalInfo> positionals() const = 0;
  virtual const Settings& settings() const = 0;
  // The listing of `set`, whose options are `options`.
  virtual void writeListing(const OptionSet& set, RecordChain options, TextSink& sink,
                            std::string_view programName) const = 0;
  // The outcome a request option (the version, a completion script) ends the scan with. One that
  // takes a value (a shell's name) takes one of the words it offers, which the outcome carries;
  // any other value is an error naming the option as `subject` does ("option --completion");
  // empty, as the single-dash style does. A completed outcome: the request is the program's
  // own, kept for the end of the scan, and the scan reads on.
  virtual ScanOutcome requested(const OptionRecord& option, std::string_view value,
                                std::string_view subject) = 0;
  // reportScanStop's answer to a request the settings declared (the version line, a completion
  // script), and the exit status.
  virtual int answerRequest(const OptionSet& set, const ScanOutcome& request, TextSink& help,
                            TextSink& errors, std::string_view programName) const = 0;
  // reportScanStop's report of an error: its message line as the style writes it, then the
  // listing, or with short errors how to get help.
  virtual void reportError(const OptionSet& set, std::string_view message, TextSink& errors,
                           std::string_view programName) const = 0;
};

}  // namespace quiz::internal
