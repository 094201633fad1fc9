// The listing of an option set that uses settings: the usage line with a synopsis, the
// description, the declared positionals, and the options with their aliases, placeholders and
// environment variables, in name or declaration order and in groups, their usage texts wrapped
// with a hanging indent.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <sys/ioctl.h>
#include <unistd.h>

#include "quiz/internal/settings_state.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"

namespace quiz {
namespace {

// What starts every line of a usage text, as in the listing without settings.
constexpr std::string_view kUsageIndent = "    \t";
constexpr std::size_t kUsageIndentColumns = 8;  // the tab stops at column 8

// The columns a text takes, counted as code points: every byte that does not continue a UTF-8
// sequence.
std::size_t columnsOf(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
  }));
}

// Appends one line of text after `indent`, its words re-flowed so that no line is wider than
// `width` columns, unless a single word is; a width of 0 keeps the line as it is.
void appendLine(std::string& out, std::string_view line, std::string_view indent,
                std::size_t indentColumns, std::size_t width) {
  if (width == 0 || line.find_first_not_of(' ') == std::string_view::npos) {
    out.append(indent).append(line) += '\n';
    return;
  }
  const std::size_t available = width > indentColumns ? width - indentColumns : 1;
  // Whether the line being filled has a word yet: a word of stray continuation bytes takes no
  // column, so `used` cannot tell.
  bool started = false;
  std::size_t used = 0;  // columns on the line being filled
  for (std::size_t start = 0; start < line.size();) {
    if (line[start] == ' ') {
      ++start;
      continue;
    }
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos)
      end = line.size();
    const std::string_view word = line.substr(start, end - start);
    const std::size_t wordColumns = columnsOf(word);
    if (!started) {
      out.append(indent);
      started = true;
    } else if (used + 1 + wordColumns <= available) {
      out += ' ';
      ++used;
    } else {
      out += '\n';
      out.append(indent);
      used = 0;
    }
    out.append(word);
    used += wordColumns;
    start = end;
  }
  out += '\n';
}

// Appends every line of `text` (split at line feeds) after `indent`, each wrapped as above.
void appendIndented(std::string& out, std::string_view text, std::string_view indent,
                    std::size_t indentColumns, std::size_t width) {
  for (;;) {
    const std::size_t lineEnd = text.find('\n');
    appendLine(out, text.substr(0, lineEnd), indent, indentColumns, width);
    if (lineEnd == std::string_view::npos)
      return;
    text.remove_prefix(lineEnd + 1);
  }
}

// The width of the terminal that `sink` writes to; 0 when it writes to none.
std::size_t terminalWidth(const TextSink& sink) {
  const auto* fdSink = dynamic_cast<const FdSink*>(&sink);
  if (fdSink == nullptr || isatty(fdSink->fd()) == 0)
    return 0;
  winsize size{};
  if (ioctl(fdSink->fd(), TIOCGWINSZ, &size) != 0)
    return 0;
  return size.ws_col;
}

// The width to wrap at; 0 for none.
std::size_t wrapWidth(const Settings& settings, const TextSink& sink) {
  switch (settings.wrap) {
    case Wrap::none:
      return 0;
    case Wrap::atWidth:
      return settings.width;
    case Wrap::atTerminalWidth:
      return terminalWidth(sink);
  }
  return 0;
}

// "NAME", "[NAME]", "NAME..." or "[NAME...]".
std::string positionalForm(const PositionalInfo& positional) {
  std::string form(positional.name);
  if (positional.variadic)
    form += "...";
  return positional.required ? form : std::string("[").append(form).append("]");
}

// The usage line: with the synopsis given, or one made from the declared positionals, or, with
// neither, the header of the listing without settings.
std::string usageLine(const Settings& settings, std::span<const PositionalInfo> positionals,
                      std::string_view programName) {
  std::string line;
  if (settings.synopsis.empty() && positionals.empty())
    return line.append("Usage of ").append(programName).append(":\n");
  line.append("Usage: ").append(programName).append(" ");
  if (!settings.synopsis.empty()) {
    line.append(settings.synopsis);
  } else {
    line.append("[options]");
    for (const PositionalInfo& positional : positionals)
      line.append(" ").append(positionalForm(positional));
  }
  return line += '\n';
}

// "-n, -line-number": every name of an option, the shorter first, ties in byte order.
std::string namesOf(const OptionInfo& option) {
  std::vector<std::string_view> names = option.aliases;
  names.push_back(option.name);
  std::sort(names.begin(), names.end(), [](std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  std::string joined;
  for (std::string_view name : names) {
    if (!joined.empty())
      joined.append(", ");
    joined.append("-").append(name);
  }
  return joined;
}

}  // namespace

void OptionSet::writeListingWithSettings(const OptionSet& options, TextSink& sink,
                                         std::string_view programName) {
  const Settings& settings = options.settings();
  const std::size_t width = wrapWidth(settings, sink);
  const std::vector<PositionalInfo> positionals = options.positionals();

  std::vector<const Option*> listed;
  if (settings.order == ListingOrder::byName) {
    listed = options.inNameOrder();
  } else {
    for (const Option* option = options.first_; option != nullptr; option = option->next)
      listed.push_back(option);
  }
  // The groups, in the order their first option was declared; "" holds the options in none.
  std::vector<std::string_view> groups{""};
  for (const Option* option = options.first_; option != nullptr; option = option->next) {
    const std::string_view group = option->extras != nullptr ? option->extras->group : "";
    if (std::find(groups.begin(), groups.end(), group) == groups.end())
      groups.push_back(group);
  }
  const bool inSections =
      !settings.description.empty() || !positionals.empty() || groups.size() > 1;

  sink.write(usageLine(settings, positionals, programName));
  if (!settings.description.empty()) {
    std::string paragraph = "\n";
    appendIndented(paragraph, settings.description, "", 0, width);
    sink.write(paragraph);
  }

  const auto writeEntry = [&](std::string head, std::string_view usage, std::string_view suffix) {
    head += '\n';
    appendIndented(head, std::string(usage).append(suffix), kUsageIndent, kUsageIndentColumns,
                   width);
    sink.write(head);
  };
  const auto defaultSuffix = [](const Option& option) {
    const std::optional<std::string> shown = shownDefault(option);
    return shown ? " (default " + *shown + ")" : std::string();
  };

  if (!positionals.empty()) {
    sink.write("\nArguments:\n");
    const Option* positional = options.settings_->firstPositional;
    for (const PositionalInfo& info : positionals) {
      std::string head = "  ";
      head.append(info.name).append(info.variadic ? "..." : "");
      writeEntry(std::move(head), info.usage, defaultSuffix(*positional));
      positional = positional->next;
    }
  }
  for (const std::string_view group : groups) {
    bool headingWritten = !inSections;
    for (const Option* option : listed) {
      const OptionInfo info = options.info(*option);
      if (info.group != group)
        continue;
      if (!headingWritten) {
        std::string heading = "\n";
        heading.append(group.empty() ? "Options" : group).append(":\n");
        sink.write(heading);
        headingWritten = true;
      }
      std::string head = "  ";
      head.append(namesOf(info));
      if (info.takesValue)
        head.append(" ").append(info.placeholder.empty() ? info.kind : info.placeholder);
      std::string suffix = info.required ? std::string(" (required)") : defaultSuffix(*option);
      if (!info.environmentVariable.empty())
        suffix.append(" [$").append(info.environmentVariable).append("]");
      writeEntry(std::move(head), info.usage, suffix);
    }
  }
}

}  // namespace quiz
