// A program that uses every part that a program without settings must not link: settings, the
// per-option settings, option files, the completion script, the manual page and commands. The check
// of quiz_no_settings_code must find each of them here, or it could not find them anywhere.
#include <cstdint>

#include <unistd.h>

#include "quiz/commands.hpp"
#include "quiz/commands/command_completion.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/presentation/completion.hpp"
#include "quiz/presentation/man_page.hpp"
#include "quiz/settings.hpp"

int main(int argc, char** argv) {
  quiz::OptionSet options{quiz::Settings{.optionFiles = true, .version = "every 1"}};
  options.declare<quiz::IntegerKind>("times", 1, quiz::Usage("how often"));
  options.addAlias("times", "t");
  options.setPlaceholder("times", "N");
  options.setGroup("times", "Repetition");
  options.require("times");
  options.setEnvironmentVariable("times", "EVERY_TIMES");

  const quiz::ScanOutcome outcome = options.scan(quiz::argumentsAfterProgramName(argc, argv));
  quiz::FdSink out(STDOUT_FILENO);
  if (!outcome.completed()) {
    quiz::FdSink errors(STDERR_FILENO);
    return quiz::reportScanStop(outcome, options, "every_setting_program", errors, out);
  }
  if (argc > 2) {
    quiz::writeManPage(out, options, quiz::ManPageTexts{.programName = "every_setting_program"});
    return quiz::writeCompletion(out, options, quiz::Shell::bash, "every_setting_program") ? 1 : 0;
  }
  if (argc > 1) {
    quiz::CommandTree tree("every_setting_program", {},
                           quiz::CommandSettings{.globalOptions = true,
                                                 .completion = &quiz::writeCommandCompletionFor});
    tree.root().addCommand("run", "run it");
    quiz::FdSink errors(STDERR_FILENO);
    return tree.run(quiz::argumentsAfterProgramName(argc, argv), errors, out);
  }
  return 0;
}
