// qgrep_generated: prints the lines of files that hold a text. Besides searching, it writes its
// own shell completion script (-completion=bash, zsh or fish) and manual page (-manual), both
// generated from the options it declares, so that they never disagree with what it accepts.
#include <array>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "quiz/completion.hpp"
#include "quiz/kinds.hpp"
#include "quiz/man_page.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"

namespace {

// Goes to the scan reports, the completion script and the manual page, while the error messages
// written directly in main spell the name out.
constexpr std::string_view kProgram = "qgrep";
constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kTrouble = 2;

// When to mark the matches: one of a few words, which shell completion offers.
struct ColourKind : quiz::StringKind {
  static constexpr std::string_view name = "when";
  // The list is built on the first call and then lives until the program ends, so the span that
  // words() gives stays valid after the kind object is gone. The failure text in parse repeats the
  // words by hand and has to change with them.
  static const std::vector<std::string>& accepted() {
    static const std::vector<std::string> words{"always", "auto", "never"};
    return words;
  }
  quiz::Parsed<std::string> parse(std::string_view text) const {
    for (const std::string& word : accepted()) {
      if (word == text)
        return {word, {}};
    }
    return quiz::Parsed<std::string>::failed("not one of always, auto, never");
  }
  // A rejected text leaves `value` as it was; only an accepted word is stored.
  std::string_view assign(std::string& value, std::string_view text, quiz::Occurrence) const {
    quiz::Parsed<std::string> parsed = parse(text);
    if (parsed.ok())
      value = std::move(parsed.value);
    return parsed.failure;
  }
  std::span<const std::string> words() const { return accepted(); }
};

// A file name: shell completion offers file names for it.
struct FileKind : quiz::StringKind {
  static constexpr std::string_view name = "file";
  static constexpr bool valueIsPath = true;
};

// Holds what the scan found. The options are bound to these fields, so the object must stay in
// place for as long as the option set is scanned.
struct Settings {
  std::string colour;
  std::string patternFile;
  std::int64_t maxCount = 0;
  bool count = false;
  bool ignoreCase = false;
  std::string completion;
  bool manual = false;
};

quiz::OptionSet declareOptions(Settings& settings) {
  quiz::OptionSet options;
  options.bind(settings.colour, "colour", "never", quiz::Usage("when to mark the matches"),
               ColourKind{});
  options.bind(settings.patternFile, "f", "", quiz::Usage("read the text to find from a file"),
               FileKind{});
  options.bind<quiz::IntegerKind>(settings.maxCount, "max", 0,
                                  quiz::Usage("stop after this many matching lines; 0: never"));
  options.bind<quiz::BooleanKind>(settings.count, "count", false,
                                  quiz::Usage("print only the number of matching lines"));
  options.bind<quiz::BooleanKind>(settings.ignoreCase, "i", false,
                                  quiz::Usage("ignore the case of ASCII letters"));
  // A plain string kind, so the scan accepts a shell name such as "tcsh"; main turns unknown ones
  // away through shellNamed.
  options.bind<quiz::StringKind>(settings.completion, "completion", "",
                                 quiz::Usage("print the completion script for bash, zsh or fish"));
  options.bind<quiz::BooleanKind>(settings.manual, "manual", false,
                                  quiz::Usage("print the manual page in roff"));
  return options;
}

// Built from the constants main returns, so the manual's numbers follow them.
constexpr std::array<quiz::ExitStatusText, 3> kExitStatuses{{
    {kFound, "A line was found, or the help, completion script or manual page was written."},
    {kNotFound, "No line was found."},
    {kTrouble, "The command line was wrong, or a file could not be read."},
}};

void writeManual(const quiz::OptionSet& options) {
  quiz::FdSink out(STDOUT_FILENO);
  quiz::writeManPage(out, options,
                     {.programName = kProgram,
                      .section = "1",
                      .date = "2025-01-31",
                      .version = "1.0",
                      .summary = "print the lines of files that hold a text",
                      .operands = "text [file ...]",
                      .description = "qgrep reads each file in turn, or standard input when no "
                                     "file is named, and prints the lines that hold the text.\n"
                                     "\n"
                                     "Options come before the text; \"--\" ends them.",
                      .exitStatuses = kExitStatuses});
}

// Works on its own copy, byte by byte: 'G' (71) becomes 71 - 65 + 97 = 103, 'g'. Bytes outside A
// to Z, such as those of UTF-8 letters, stay as they are.
std::string lowered(std::string text) {
  for (char& byte : text) {
    if (byte >= 'A' && byte <= 'Z')
      byte = static_cast<char>(byte - 'A' + 'a');
  }
  return text;
}

// Prints the matching lines of one stream, or their number; false when none matched.
bool search(std::istream& in, std::string_view name, bool withName, const std::string& text,
            const Settings& settings) {
  // Lowered once, before the loop. Each line is lowered only for the comparison, so with -i the
  // text "Foo" finds "A FOO", which is still printed as "A FOO".
  const std::string wanted = settings.ignoreCase ? lowered(text) : text;
  std::int64_t matches = 0;
  std::string line;
  // The limit is tested before getline, so with -max 2 no third line is taken once two have
  // matched. The count starts anew for each stream: two files with -max 1 can give two lines.
  while ((settings.maxCount == 0 || matches < settings.maxCount) && std::getline(in, line)) {
    // An empty text is found at position 0 of every line, so all lines match.
    if ((settings.ignoreCase ? lowered(line) : line).find(wanted) == std::string::npos)
      continue;
    ++matches;
    if (!settings.count) {
      if (withName)
        std::cout << name << ':';
      if (settings.colour == "always")
        std::cout << "\x1b[1m" << line << "\x1b[0m\n";
      else
        std::cout << line << '\n';
    }
  }
  // Written even when nothing matched, as "a.txt:0" with names on.
  if (settings.count)
    std::cout << (withName ? std::string(name) + ":" : "") << matches << '\n';
  return matches > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  quiz::OptionSet options = declareOptions(settings);
  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  quiz::FdSink errors(STDERR_FILENO);
  if (!outcome.completed())
    return quiz::reportScanStop(outcome, options, kProgram, errors);

  // Completion and manual are handled before a text is demanded, so both work without operands.
  // When both are asked for, completion wins.
  if (!settings.completion.empty()) {
    const std::optional<quiz::Shell> shell = quiz::shellNamed(settings.completion);
    if (!shell) {
      errors.write("qgrep: no completion for shell \"" + settings.completion +
                   "\"; choose bash, zsh or fish\n");
      return kTrouble;
    }
    quiz::FdSink out(STDOUT_FILENO);
    if (const std::optional<std::string> problem =
            quiz::writeCompletion(out, options, *shell, kProgram)) {
      errors.write("qgrep: " + *problem + "\n");
      return kTrouble;
    }
    return kFound;
  }
  if (settings.manual) {
    writeManual(options);
    return kFound;
  }

  // A list of views that can be shortened without touching the option set's tail.
  std::vector<std::string_view> operands(options.tail().begin(), options.tail().end());
  std::string text;
  if (!settings.patternFile.empty()) {
    // Only the first line is used, and an empty one is accepted. A file that cannot be opened and
    // one with no content both make getline fail. With -f no operand is taken as the text, so all
    // of them name files.
    std::ifstream patterns(settings.patternFile);
    if (!std::getline(patterns, text)) {
      errors.write("qgrep: cannot read a text from " + settings.patternFile + "\n");
      return kTrouble;
    }
  } else if (!operands.empty()) {
    // The text is copied out before its view is erased; what remains are the file names.
    text = operands.front();
    operands.erase(operands.begin());
  } else {
    errors.write("qgrep: no text to find\n");
    return kTrouble;
  }

  if (operands.empty())
    return search(std::cin, "-", false, text, settings) ? kFound : kNotFound;
  bool found = false;
  for (const std::string_view name : operands) {
    // Braces make this an object; with parentheses it would declare a function taking a string
    // called `name`.
    std::ifstream file{std::string(name)};
    // The first file that cannot be opened ends the run with status 2, even if earlier files had
    // matches.
    if (!file) {
      errors.write("qgrep: cannot read " + std::string(name) + "\n");
      return kTrouble;
    }
    // The call stands left of || so that later files are still searched once one has matched; the
    // other way round they would be skipped.
    found = search(file, name, operands.size() > 1, text, settings) || found;
  }
  return found ? kFound : kNotFound;
}
