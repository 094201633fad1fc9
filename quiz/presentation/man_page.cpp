#include "quiz/presentation/man_page.hpp"

#include <optional>
#include <string>
#include <vector>

#include "quiz/internal/rules.hpp"
#include "quiz/internal/utf8.hpp"
#include "quiz/settings.hpp"
#include "quiz/sources/option_file_limits.hpp"

namespace quiz {
namespace {

void appendCodePointEscape(std::string& out, char32_t codePoint) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  const int digits = codePoint > 0xFFFF ? (codePoint > 0xFFFFF ? 6 : 5) : 4;
  out.append("\\[u");
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out += kHexDigits[(codePoint >> shift) & 0xF];
  out += ']';
}

// How a hyphen is written: as a minus sign in text, so that an option name copied from the page
// is the one the program reads; as typed in the page's header, where a date is read as a date.
enum class Hyphen { minus, asTyped };

// The roff form of one ASCII byte, or empty when the byte stands for itself. The quotes, caret
// and tilde are asked for by name, since roff would print typographic forms.
std::string_view asciiEscape(char byte, Hyphen hyphen) {
  switch (byte) {
    case '\\':
      return "\\e";
    case '-':
      return hyphen == Hyphen::minus ? "\\-" : "";
    case '\'':
      return "\\(aq";
    case '`':
      return "\\(ga";
    case '^':
      return "\\(ha";
    case '~':
      return "\\(ti";
    case '\t':
      return " ";
    default:
      return {};
  }
}

// Appends `text`, which holds no line feed, so that every byte is printed as itself: nothing
// in it acts as a roff escape. Characters beyond ASCII are named by code point, so that the
// page is ASCII whatever the reader's locale; a byte that is not UTF-8, a control character (C0
// or C1) and a bidi control, which would reorder the rest of the line, are printed as the
// replacement character.
void appendEscaped(std::string& out, std::string_view text, Hyphen hyphen = Hyphen::minus) {
  constexpr char32_t kReplacement = 0xFFFD;
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x80) {
      if (const std::string_view escape = asciiEscape(text[0], hyphen); !escape.empty())
        out.append(escape);
      else if (internal::isControlCharacter(byte))
        appendCodePointEscape(out, kReplacement);
      else
        out += text[0];
      text.remove_prefix(1);
      continue;
    }
    const internal::Decoded next = internal::decodeUtf8(text);
    const bool shown = next.valid && !internal::actsOnTheDisplay(next.codePoint);
    appendCodePointEscape(out, shown ? next.codePoint : kReplacement);
    text.remove_prefix(next.length);
  }
}

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  lines.push_back(text);
  return lines;
}

bool isBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// One line of filled text: no space at either end, where roff would break the line or keep
// the space, and "\&" before a leading "." or "'", which would make the line a request.
void appendTextLine(std::string& out, std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos)
    return;
  line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  if (line[0] == '.' || line[0] == '\'')
    out.append("\\&");
  appendEscaped(out, line);
  out += '\n';
}

// Paragraphs separated by blank lines, each filled; `separator` starts every paragraph but the
// first.
void appendParagraphs(std::string& out, std::string_view text, std::string_view separator) {
  bool inParagraph = false;
  bool pendingBreak = false;
  for (const std::string_view line : linesOf(text)) {
    if (isBlank(line)) {
      pendingBreak = inParagraph;
      continue;
    }
    if (pendingBreak)
      out.append(separator);
    pendingBreak = false;
    inParagraph = true;
    appendTextLine(out, line);
  }
}

// A macro argument in double quotes, on one line.
void appendMacroArgument(std::string& out, std::string_view text) {
  out += " \"";
  for (std::string_view line : linesOf(text)) {
    if (line.data() != text.data())
      out += ' ';
    for (std::size_t quote = line.find('"'); quote != std::string_view::npos;
         quote = line.find('"')) {
      appendEscaped(out, line.substr(0, quote), Hyphen::asTyped);
      out.append("\\(dq");
      line.remove_prefix(quote + 1);
    }
    appendEscaped(out, line, Hyphen::asTyped);
  }
  out += '"';
}

void appendBold(std::string& out, std::string_view text) {
  out.append("\\fB");
  appendEscaped(out, text);
  out.append("\\fR");
}

// A name as the command line spells it in the set's style, in bold: "-name"; in the GNU style
// "-o" or "--output".
void appendOptionName(std::string& out, Style style, std::string_view name) {
  out.append("\\fB");
  appendEscaped(out, internal::spelledName(style, name));
  out.append("\\fR");
}

// "PATTERN [FILE...]": the declared positionals, for a synopsis without operands.
std::string positionalOperands(const OptionSet& options) {
  std::string operands;
  for (const PositionalInfo& positional : options.positionals())
    operands.append(operands.empty() ? "" : " ").append(internal::positionalForm(positional));
  return operands;
}

void appendHeader(std::string& out, const OptionSet& options, const ManPageTexts& texts) {
  out.append(".\\\" Generated from the program's options.\n.TH");
  appendMacroArgument(out, internal::asciiUpperCase(texts.programName));
  appendMacroArgument(out, texts.section);
  appendMacroArgument(out, texts.date);
  // A missing version or summary takes its separator with it.
  std::string source(texts.programName);
  if (!texts.version.empty())
    source.append(" ").append(texts.version);
  appendMacroArgument(out, source);
  out.append("\n.SH NAME\n");
  std::string name(texts.programName);
  if (!isBlank(texts.summary))
    name.append(" - ").append(texts.summary);
  appendParagraphs(out, name, {});
  out.append(".SH SYNOPSIS\n");
  appendBold(out, texts.invocation.empty() ? texts.programName : texts.invocation);
  // "\&" keeps roff from taking the "." before "]" for the end of a sentence.
  out.append("\n[\\fIoption\\fR ...]\\&\n");
  appendParagraphs(out, isBlank(texts.operands) ? positionalOperands(options) : texts.operands, {});
  if (!isBlank(texts.description)) {
    out.append(".SH DESCRIPTION\n");
    appendParagraphs(out, texts.description, ".PP\n");
  }
}

// ".TP", the option's names and value, then its usage and the facts the listing shows. The
// names come in the order of the listing's entry.
void appendOption(std::string& out, const Settings& settings, const OptionInfo& option) {
  const Style style = settings.style;
  out.append(".TP\n");
  const std::vector<std::string_view> names = internal::namesInEntryOrder(option);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0)
      out.append(", ");
    appendOptionName(out, style, names[i]);
  }
  if (option.takesValue) {
    out.append(" \\fI");
    appendEscaped(out, option.placeholder.empty() ? option.kind : option.placeholder);
    out.append("\\fR");
  }
  out += '\n';
  appendParagraphs(out, option.usage, {});
  const auto fact = [&](std::string_view label, std::string_view text) {
    out.append(".br\n");
    appendTextLine(out, std::string(label).append(text).append("."));
  };
  if (!option.words.empty()) {
    std::string words;
    for (const std::string& word : option.words)
      words.append(words.empty() ? "" : ", ").append(word);
    fact("One of: ", words);
  }
  if (const std::optional<std::string> shown =
          internal::shownDefault(option.defaultText, option.defaultIsZero, option.quotesDefault))
    fact("Default: ", *shown);
  if (settings.listBounds && !option.bounds.empty())
    fact("Bounds: ", option.bounds);
  if (!option.environmentVariable.empty())
    fact("Environment: ", option.environmentVariable);
}

// -h and -help, less a name the program gave to an option of its own.
void appendHelpOption(std::string& out, const OptionSet& options) {
  std::string tag;
  for (const std::string_view name : options.helpNames()) {
    if (!tag.empty())
      tag.append(", ");
    appendOptionName(tag, options.settings().style, name);
  }
  if (tag.empty())
    return;
  out.append(".TP\n").append(tag).append("\n");
  out.append("Write the usage listing and exit with status 0.\n");
}

// "@file", for a set that reads option files.
void appendOptionFiles(std::string& out, const OptionSet& options) {
  if (!options.settings().optionFiles)
    return;
  out.append(".TP\n\\fB@\\fR\\fIfile\\fR\n");
  out.append(
         "Read further arguments from \\fIfile\\fR, one per line, in the place of this one.\n"
         "Empty lines, blank lines and lines whose first non\\-blank character is # are "
         "skipped; nothing in a line is quoted or expanded.\n"
         "A file may name further files, up to ")
      .append(std::to_string(internal::kOptionFileDepth))
      .append(" deep.\n");
}

// The name an option is referred to by in running text: its declared name; in the GNU style its
// first long name, if it has one, as the scan's messages name it.
std::string_view referenceName(Style style, const OptionInfo& option) {
  if (style != Style::gnu || !internal::isShortName(option.name))
    return option.name;
  for (const std::string_view alias : option.aliases) {
    if (!internal::isShortName(alias))
      return alias;
  }
  return option.name;
}

void appendEnvironment(std::string& out, const OptionSet& options) {
  const Style style = options.settings().style;
  std::string entries;
  options.visit([&](const OptionInfo& option) {
    if (option.environmentVariable.empty())
      return;
    entries.append(".TP\n");
    appendBold(entries, option.environmentVariable);
    entries.append("\nRead for ");
    appendOptionName(entries, style, referenceName(style, option));
    entries.append(" when the command line does not give it.\n");
  });
  if (!entries.empty())
    out.append(".SH ENVIRONMENT\n").append(entries);
}

// Each command's names in bold, then its summary.
void appendCommands(std::string& out, std::span<const ManPageCommand> commands) {
  if (commands.empty())
    return;
  out.append(".SH COMMANDS\n");
  for (const ManPageCommand& command : commands) {
    out.append(".TP\n");
    for (std::size_t i = 0; i < command.names.size(); ++i) {
      if (i > 0)
        out.append(", ");
      appendBold(out, command.names[i]);
    }
    out += '\n';
    appendParagraphs(out, command.summary, {});
  }
}

// ".BR kv\-put (1)," a line each, the last without its comma.
void appendSeeAlso(std::string& out, std::span<const std::string_view> pages,
                   std::string_view section) {
  if (pages.empty())
    return;
  out.append(".SH SEE ALSO\n");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    out.append(".BR");
    appendMacroArgument(out, pages[i]);
    std::string reference = "(";
    reference.append(section).append(i + 1 < pages.size() ? ")," : ")");
    appendMacroArgument(out, reference);
    out += '\n';
  }
}

void appendExitStatuses(std::string& out, std::span<const ExitStatusText> statuses) {
  if (statuses.empty())
    return;
  out.append(".SH EXIT STATUS\n");
  for (const ExitStatusText& status : statuses) {
    out.append(".TP\n");
    appendBold(out, std::to_string(status.status));
    out += '\n';
    appendParagraphs(out, status.meaning, {});
  }
}

}  // namespace

void writeManPage(TextSink& sink, const OptionSet& options, const ManPageTexts& texts) {
  std::string page;
  appendHeader(page, options, texts);
  page.append(".SH OPTIONS\n");
  const Settings& settings = options.settings();
  options.visit([&](const OptionInfo& option) { appendOption(page, settings, option); });
  appendHelpOption(page, options);
  appendOptionFiles(page, options);
  appendCommands(page, texts.commands);
  appendEnvironment(page, options);
  appendExitStatuses(page, texts.exitStatuses);
  appendSeeAlso(page, texts.seeAlso, texts.section);
  sink.write(page);
}

}  // namespace quiz
