// The usage listing's one writer: a template over what the set may hold, so that a set made
// without settings (Plain) takes only what its listing needs and a program that uses no setting
// links none of the rest. Private to the library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/internal/columns.hpp"
#include "quiz/internal/rules.hpp"
#include "quiz/options.hpp"
#include "quiz/output.hpp"
#include "quiz/settings.hpp"

namespace quiz::internal {

// What the listing of a set with settings is made of.
struct ListingSource {
  const Settings& settings;
  std::span<const PositionalInfo> positionals;
  std::span<const OptionInfo> options;          // in declaration order
  std::size_t width;                            // the width to wrap at; 0: unwrapped
  std::span<const std::string_view> helpNames;  // those still free (OptionSet::helpNames)
};

// What a set may hold: Plain for a set made without settings, which has no positionals, no
// aliases, placeholders, groups or variables, and lists in name order unwrapped.
enum class ListingScope { plain, withSettings };

// How a listing is laid out, from the set's settings and declarations only.
struct Layout {
  std::size_t width;  // the width to wrap at; 0: unwrapped
  // Every line of a usage text starts with the indent; else only the first, as the listing of a
  // set made without settings always has.
  bool indentsEveryLine;
  // The positionals and the options under headings ("Arguments:", "Options:", the groups).
  bool inSections;
  // The conventions the names are written in. In the GNU style each text stands in a column
  // beside its entry's head, `textColumn` columns from the line's start.
  Style style;
  std::size_t textColumn;
  bool showsBounds;  // Settings::listBounds
};

// What starts a usage text in an entry: four spaces and a tab.
inline constexpr std::string_view kUsageIndent = "    \t";
inline constexpr std::size_t kUsageIndentColumns = 8;  // the tab stops at column 8

// Appends one line of text after `firstIndent`, its words re-flowed so that no line is wider
// than `width` columns, unless a single word is, each further line after `indent`; a width of 0
// keeps the line as it is. Both indents take `indentColumns` columns.
inline void appendLine(std::string& out, std::string_view line, std::string_view firstIndent,
                       std::string_view indent, std::size_t indentColumns, std::size_t width) {
  if (width == 0 || line.find_first_not_of(' ') == std::string_view::npos) {
    out.append(firstIndent).append(line) += '\n';
    return;
  }
  const std::size_t available = width > indentColumns ? width - indentColumns : 1;
  // Whether the line being filled has a word yet: a word of combining or format characters
  // alone takes no column, so `used` cannot tell.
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
      out.append(firstIndent);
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

inline void appendLine(std::string& out, std::string_view line, std::string_view indent,
                       std::size_t indentColumns, std::size_t width) {
  appendLine(out, line, indent, indent, indentColumns, width);
}

// Appends every line of `text` (split at line feeds) after `indent`, each wrapped as above.
inline void appendIndented(std::string& out, std::string_view text, std::string_view indent,
                           std::size_t indentColumns, std::size_t width) {
  for (;;) {
    const std::size_t lineEnd = text.find('\n');
    appendLine(out, text.substr(0, lineEnd), indent, indentColumns, width);
    if (lineEnd == std::string_view::npos)
      return;
    text.remove_prefix(lineEnd + 1);
  }
}

// The usage line: with the synopsis given, or one made from the declared positionals, or, with
// neither, "Usage of <program>:".
template <ListingScope kScope>
std::string usageLine(const Settings& settings, std::span<const PositionalInfo> positionals,
                      std::string_view programName) {
  std::string line;
  if (kScope == ListingScope::plain || (settings.synopsis.empty() && positionals.empty()))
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

// The column a GNU-style text starts at when the widest head leaves it further right.
inline constexpr std::size_t kGnuLastTextColumn = 24;

// A GNU-style entry: its head, then its text in the column: the first line beside the head,
// which is padded to the column, or on the next line when the head reaches past two columns
// before it; every further line, written or wrapped, starts at the column. A blank line of the
// text is an empty line.
inline std::string gnuEntry(std::string head, std::string_view text, const Layout& layout) {
  const std::size_t column = layout.textColumn;
  const std::string columnIndent(column, ' ');
  const std::size_t headColumns = columnsOf(head);
  for (bool first = true;; first = false) {
    const std::size_t lineEnd = text.find('\n');
    const std::string_view line = text.substr(0, lineEnd);
    if (line.find_first_not_of(' ') == std::string_view::npos) {
      head += '\n';
    } else if (first && headColumns + 2 <= column) {
      appendLine(head, line, std::string(column - headColumns, ' '), columnIndent, column,
                 layout.width);
    } else {
      if (first)
        head += '\n';
      appendLine(head, line, columnIndent, column, layout.width);
    }
    if (lineEnd == std::string_view::npos)
      return head;
    text.remove_prefix(lineEnd + 1);
  }
}

// One entry: its head ("  -n, -line-number N") on a line, then its text, indented; in the GNU
// style, in the column.
inline std::string entry(std::string head, std::string_view text, const Layout& layout) {
  if (layout.style == Style::gnu)
    return gnuEntry(std::move(head), text, layout);
  head += '\n';
  if (layout.indentsEveryLine)
    appendIndented(head, text, kUsageIndent, kUsageIndentColumns, layout.width);
  else
    head.append(kUsageIndent).append(text) += '\n';
  return head;
}

// " (default <shown>)", or nothing for a zero default.
inline std::string defaultSuffix(std::string_view defaultText, bool defaultIsZero,
                                 bool quotesDefault) {
  const std::optional<std::string> shown = shownDefault(defaultText, defaultIsZero, quotesDefault);
  return shown ? " (default " + *shown + ")" : std::string();
}

// "  INPUT...": a positional's head.
inline std::string positionalEntryHead(const PositionalInfo& positional) {
  return "  " + positionalHead(positional);
}

inline std::string positionalEntry(const PositionalInfo& positional, const Layout& layout) {
  const std::string text =
      std::string(positional.usage)
          .append(defaultSuffix(positional.defaultText, positional.defaultIsZero,
                                positional.quotesDefault));
  return entry(positionalEntryHead(positional), text, layout);
}

// A GNU-style option's head: "  -o, --output FILE", the short names and then the long ones,
// each with its dashes; "      --max-size SIZE", four spaces more when there is no short name,
// so that the long names line up. The placeholder, or the kind's word, when it takes a value.
inline std::string gnuOptionHead(const OptionInfo& option) {
  std::string head = "  ";
  const std::vector<std::string_view> names = namesInEntryOrder(option);  // short ones first
  if (!isShortName(names.front()))
    head.append("    ");
  for (std::size_t at = 0; at < names.size(); ++at)
    head.append(at == 0 ? "" : ", ").append(spelledName(Style::gnu, names[at]));
  if (option.takesValue)
    head.append(" ").append(option.placeholder.empty() ? option.kind : option.placeholder);
  return head;
}

// The usage text with "(required)" or the default, the bounds when the layout shows them, and the
// environment variable: "jobs (default 4; at least 1, at most 64) [$JOBS]".
inline std::string optionText(const OptionInfo& option, const Layout& layout) {
  std::string text(option.usage);
  std::string note;
  if (option.required)
    note = "required";
  else if (const auto shown =
               shownDefault(option.defaultText, option.defaultIsZero, option.quotesDefault))
    note = "default " + *shown;
  if (layout.showsBounds && !option.bounds.empty())
    note.append(note.empty() ? "" : "; ").append(option.bounds);
  if (!note.empty())
    text.append(" (").append(note).append(")");
  if (!option.environmentVariable.empty())
    text.append(" [$").append(option.environmentVariable).append("]");
  return text;
}

// "  -n, -line-number N", then the usage text with "(required)" or the default, and the
// environment variable.
template <ListingScope kScope>
std::string optionEntry(const OptionInfo& option, const Layout& layout) {
  std::string entryText = "  -";
  if constexpr (kScope == ListingScope::plain) {
    // "  -name kind\n    \tusage (default value)\n", written straight into one string.
    entryText.append(option.name);
    if (option.takesValue)
      entryText.append(" ").append(option.kind);
    entryText.append("\n").append(kUsageIndent).append(option.usage);
    if (const auto shown =
            shownDefault(option.defaultText, option.defaultIsZero, option.quotesDefault))
      entryText.append(" (default ").append(*shown).append(")");
    return entryText += '\n';
  } else {
    if (layout.style == Style::gnu)
      return entry(gnuOptionHead(option), optionText(option, layout), layout);
    for (const std::string_view name : namesInEntryOrder(option))
      entryText.append(entryText.size() > 3 ? ", -" : "").append(name);
    if (option.takesValue)
      entryText.append(" ").append(option.placeholder.empty() ? option.kind : option.placeholder);
    return entry(std::move(entryText), optionText(option, layout), layout);
  }
}

// Each option's group rank: 0 for the options in no group, else one more than the declaration
// index of its group's first option, so that groups follow in the order their first option was
// declared. `options` are in declaration order.
inline std::vector<std::size_t> groupRanks(std::span<const OptionInfo> options) {
  std::vector<std::size_t> byGroup(options.size());
  std::iota(byGroup.begin(), byGroup.end(), std::size_t{0});
  std::sort(byGroup.begin(), byGroup.end(), [&](std::size_t a, std::size_t b) {
    return options[a].group != options[b].group ? options[a].group < options[b].group : a < b;
  });
  std::vector<std::size_t> ranks(options.size());
  std::size_t firstOfGroup = 0;
  for (std::size_t at = 0; at < byGroup.size(); ++at) {
    const std::size_t option = byGroup[at];
    if (at == 0 || options[option].group != options[byGroup[at - 1]].group)
      firstOfGroup = option;
    ranks[option] = options[option].group.empty() ? 0 : firstOfGroup + 1;
  }
  return ranks;
}

// The layout of a set made without settings.
inline constexpr Layout kPlainLayout{.width = 0,
                                     .indentsEveryLine = false,
                                     .inSections = false,
                                     .style = Style::singleDash,
                                     .textColumn = 0,
                                     .showsBounds = false};

// The entry that the GNU style gives the help names no option has ("-h, --help"), listed as an
// option named "help" would be.
inline OptionInfo helpEntryInfo(std::span<const std::string_view> freeHelpNames) {
  OptionInfo help;
  help.name = freeHelpNames.back();
  help.aliases.assign(freeHelpNames.begin(), freeHelpNames.end() - 1);
  help.kind = "bool";
  help.usage = "show this help and exit";
  help.takesValue = false;
  help.defaultIsZero = true;
  return help;
}

// The listing of a set with settings, each header, paragraph, heading and entry written to
// `sink` as one piece: the usage line; the description; "Arguments:" and the declared
// positionals; the options in name or declaration order, under their group headings when the
// listing has sections. A set made without settings writes its simplest case, the usage line and
// an entry per option in name order, with the same pieces (OptionSet::writeListing). In the GNU
// style the help names no option has get an entry among the options in no group, placed as an
// option named "help" declared before all others would be, and every text stands in one column.
inline void writeListingOf(const ListingSource& source, TextSink& sink,
                           std::string_view programName) {
  const Settings& settings = source.settings;
  const std::span<const OptionInfo> options = source.options;
  sink.write(usageLine<ListingScope::withSettings>(settings, source.positionals, programName));
  const bool gnu = settings.style == Style::gnu;
  std::optional<OptionInfo> help;
  if (gnu && !source.helpNames.empty())
    help = helpEntryInfo(source.helpNames);
  // The entries: the options at their declaration indices, then the help entry, if any.
  const std::size_t count = options.size() + (help ? 1 : 0);
  const auto optionAt = [&](std::size_t at) -> const OptionInfo& {
    return at < options.size() ? options[at] : *help;
  };
  const auto sortName = [&](std::size_t at) {
    return at < options.size() ? options[at].name : kHelpNames.back();
  };
  const auto declared = [&](std::size_t at) { return at < options.size() ? at + 1 : 0; };

  // The entries in listing order: by group, then by name or declaration.
  std::vector<std::size_t> ranks = groupRanks(options);
  ranks.resize(count, 0);
  std::vector<std::size_t> listed(count);
  std::iota(listed.begin(), listed.end(), std::size_t{0});
  const bool byName = settings.order == ListingOrder::byName;
  std::sort(listed.begin(), listed.end(), [&](std::size_t a, std::size_t b) {
    if (ranks[a] != ranks[b])
      return ranks[a] < ranks[b];
    // By name, the help entry comes first beside an option named "help".
    if (byName && sortName(a) != sortName(b))
      return sortName(a) < sortName(b);
    return declared(a) < declared(b);
  });
  const bool grouped =
      std::any_of(ranks.begin(), ranks.end(), [](std::size_t rank) { return rank != 0; });
  std::size_t textColumn = 0;
  if (gnu) {
    std::size_t widestHead = 0;
    for (const PositionalInfo& positional : source.positionals)
      widestHead = std::max(widestHead, columnsOf(positionalEntryHead(positional)));
    for (std::size_t at = 0; at < count; ++at)
      widestHead = std::max(widestHead, columnsOf(gnuOptionHead(optionAt(at))));
    textColumn = std::min(widestHead + 2, kGnuLastTextColumn);
  }
  const Layout layout{
      .width = source.width,
      .indentsEveryLine = settings != Settings{},
      .inSections = !settings.description.empty() || !source.positionals.empty() || grouped,
      .style = settings.style,
      .textColumn = textColumn,
      .showsBounds = settings.listBounds};

  if (!settings.description.empty()) {
    std::string paragraph = "\n";
    appendIndented(paragraph, settings.description, "", 0, layout.width);
    sink.write(paragraph);
  }
  if (!source.positionals.empty()) {
    sink.write("\nArguments:\n");
    for (const PositionalInfo& positional : source.positionals)
      sink.write(positionalEntry(positional, layout));
  }
  for (std::size_t at = 0; at < listed.size(); ++at) {
    const OptionInfo& option = optionAt(listed[at]);
    if (layout.inSections && (at == 0 || ranks[listed[at]] != ranks[listed[at - 1]])) {
      std::string heading = "\n";
      heading.append(option.group.empty() ? "Options" : option.group).append(":\n");
      sink.write(heading);
    }
    sink.write(optionEntry<ListingScope::withSettings>(option, layout));
  }
}

}  // namespace quiz::internal
