// What shows a tree of commands: a command's listing with the commands below it, and the report
// of a scan that stopped at a command.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/commands.hpp"
#include "quiz/presentation/listing.hpp"
#include "quiz/settings/settings_extension.hpp"

namespace quiz {
namespace {

using internal::Layout;

// One command's entry in its parent's listing: its names, then its summary.
struct CommandEntry {
  std::string head;  // "  rm, remove"
  std::string_view summary;
  std::string_view group;
};

std::vector<CommandEntry> entriesBelow(const Command& command, bool helpCommand) {
  std::vector<CommandEntry> entries;
  for (const Command* below : command.commands()) {
    std::string head = "  ";
    head.append(below->name());
    for (const std::string_view alias : below->aliases())
      head.append(", ").append(alias);
    entries.push_back({std::move(head), below->summary(), below->group()});
  }
  if (helpCommand && command.findCommand("help") == nullptr)
    entries.push_back({"  help", "show the help of the commands named after it", {}});
  return entries;
}

// The entries under "Commands:" first, then each group's under its heading, groups in the order
// of their first command.
void writeCommandEntries(std::vector<CommandEntry> entries, const Settings& settings,
                         TextSink& sink) {
  std::stable_sort(
      entries.begin(), entries.end(), [&](const CommandEntry& a, const CommandEntry& b) {
        const auto rank = [&](const CommandEntry& entry) {
          if (entry.group.empty())
            return std::ptrdiff_t{-1};
          return std::find_if(
                     entries.begin(), entries.end(),
                     [&](const CommandEntry& other) { return other.group == entry.group; }) -
                 entries.begin();
        };
        return rank(a) < rank(b);
      });
  std::size_t widestHead = 0;
  for (const CommandEntry& entry : entries)
    widestHead = std::max(widestHead, internal::columnsOf(entry.head));
  const Layout layout{.width = internal::listingWidth(settings, sink),
                      .indentsEveryLine = true,
                      .inSections = true,
                      .style = settings.style,
                      .textColumn = std::min(widestHead + 2, internal::kGnuLastTextColumn),
                      .showsBounds = false};
  for (std::size_t at = 0; at < entries.size(); ++at) {
    if (at == 0 || entries[at].group != entries[at - 1].group) {
      std::string heading = "\n";
      heading.append(entries[at].group.empty() ? "Commands" : entries[at].group).append(":\n");
      sink.write(heading);
    }
    sink.write(internal::entry(std::move(entries[at].head), entries[at].summary, layout));
  }
}

}  // namespace

void Command::writeListing(TextSink& sink) const {
  options_.writeListing(sink, path());
  if (!commands_.empty())
    writeCommandEntries(entriesBelow(*this, tree_->helpCommand), options_.settings(), sink);
}

// An error's line names the command it was met at: in the GNU style "<path>: " begins every
// message, as the tool's name does; in the single-dash style, a message at the root is as a set
// writes it. Then the listing, or how to get the tool's help.
int CommandTree::report(const CommandOutcome& outcome, TextSink& errors, TextSink& help) const {
  constexpr int kErrorStatus = 2;
  const Command& command = outcome.command != nullptr ? *outcome.command : *root_;
  switch (outcome.outcome.kind) {
    case ScanOutcome::Kind::completed:
      return 0;
    case ScanOutcome::Kind::helpRequested:
      command.writeListing(help);
      return 0;
    case ScanOutcome::Kind::completionRequested:
      if (&command == root_.get() && settings_.completion != nullptr) {
        if (std::optional<std::string> failure =
                settings_.completion(help, *this, outcome.outcome.message)) {
          errors.write(*failure + '\n');
          return kErrorStatus;
        }
        return 0;
      }
      [[fallthrough]];
    case ScanOutcome::Kind::versionRequested:
    case ScanOutcome::Kind::requested:
      return reportScanStop(outcome.outcome, command.options(), command.path(), errors, help);
    case ScanOutcome::Kind::error:
      break;
  }
  const Settings& settings = command.options().settings();
  const bool gnu = settings.style == Style::gnu;
  std::string line;
  if (gnu || &command != root_.get())
    line.append(command.path()).append(": ");
  line.append(outcome.outcome.message) += '\n';
  errors.write(line);
  if (!settings.shortErrors) {
    command.writeListing(errors);
    return kErrorStatus;
  }
  const std::vector<std::string_view> helpNames = root_->options().helpNames();
  if (helpNames.empty())
    return kErrorStatus;
  const std::string_view helpName = gnu ? helpNames.back() : helpNames.front();
  line = "Run '";
  line.append(root_->name()).append(gnu && helpName.size() > 1 ? " --" : " -");
  line.append(helpName).append("' for usage.\n");
  errors.write(line);
  return kErrorStatus;
}

}  // namespace quiz
