/*
 * Builds the completion script that a shell loads for a program, from the program's declared
 * options. scriptOptions flattens the option set into rows, tables prints those rows as parallel
 * arrays in the shell's syntax, and script pastes head, style body and tail together and replaces
 * the placeholders between "@" signs. The shell code walks the words before the cursor, finds
 * whether the current one is an option, a value or a positional argument, and looks candidates up
 * in the arrays by row. The checks on the program name and the value words come before any text is
 * produced, so a problem leaves the sink or output string untouched. The internal functions at the
 * end give the same function and its registration separately, with hook text placed inside the
 * function.
 */
#include "quiz/presentation/completion.hpp"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "quiz/internal/completion_parts.hpp"
#include "quiz/internal/rules.hpp"
#include "quiz/internal/utf8.hpp"
#include "quiz/quote.hpp"
#include "quiz/settings.hpp"

namespace quiz {
namespace {

// What the script offers for an option's value, by the word the script tests.
std::string_view valueModeWord(const OptionInfo& option) {
  // The order of the tests decides: an option without a value is "alone" even if it keeps words.
  // The words returned here are the ones the scripts compare with, so a change must be made in
  // every shell body and in the test in tables as well.
  if (!option.takesValue)
    return "alone";
  // A path wins over words: an option with both gets file names, and tables writes no words array
  // for it because it goes by the mode.
  if (option.valueIsPath)
    return "path";
  if (!option.words.empty())
    return "words";
  return "value";  // any text: nothing to offer, and no file names either
}

// Text as a shell may show it on a line of its listing, with nothing in it that a terminal acts
// on: control characters (C0, DEL and C1) and bidi controls become spaces, and a byte that is
// not UTF-8 the replacement character.
std::string shownOnALine(std::string_view line) {
  // A usage line "a<tab>b" becomes "a b". That matters beyond the display: the fish function
  // prints a name, a tab and the description on one line, so a tab or line feed left in the text
  // would break up its output.
  std::string description;
  while (!line.empty()) {
    const internal::Decoded next = internal::decodeUtf8(line);
    if (!next.valid)
      description.append("\xEF\xBF\xBD");
    else if (internal::actsOnTheDisplay(next.codePoint))
      description += ' ';
    else
      description.append(line.substr(0, next.length));
    // The loop ends only because each decoded step, an invalid byte included, takes at least one
    // byte off the line.
    line.remove_prefix(next.length);
  }
  return description;
}

// The first line of a usage text, which shells show after the option's name.
std::string descriptionOf(std::string_view usage) {
  // Without a line feed find returns npos, and substr then takes the whole text; an empty usage
  // gives an empty description.
  return shownOnALine(usage.substr(0, usage.find('\n')));
}

// One option as a script sees it: a row of the tables per name.
struct ScriptOption {
  // The names and words are only borrowed, so the text they view must outlive the row and not just
  // the visit that supplied it. The description is owned because it is built for the row.
  std::vector<std::string_view> names;
  std::string_view mode;
  std::span<const std::string> words;
  std::string description;
};

// The options in listing order, then the help names that still ask for the listing: in the
// default style only the long one, "-help"; in the GNU style both, "-h" and "--help".
std::vector<ScriptOption> scriptOptions(const OptionSet& options) {
  std::vector<ScriptOption> result;
  // An option and its aliases share one row here; tables later repeats the row's mode, list and
  // description for each name.
  options.visit([&](const OptionInfo& option) {
    // The declared name goes first, which wordProblem relies on when it takes names.front() to
    // name the option in its message.
    std::vector<std::string_view> names = {option.name};
    names.insert(names.end(), option.aliases.begin(), option.aliases.end());
    result.push_back({.names = std::move(names),
                      .mode = valueModeWord(option),
                      .words = option.words,
                      .description = descriptionOf(option.usage)});
  });
  const std::vector<std::string_view> helpNames = options.helpNames();
  // In the GNU style the help names form a single row like an option with aliases, and no row is
  // added when the set has none. The other style adds its row only if "help" is still among the
  // help names, so a name no longer listed there is not offered as help.
  if (options.settings().style == Style::gnu) {
    if (!helpNames.empty()) {
      result.push_back({.names = helpNames,
                        .mode = "alone",
                        .words = {},
                        .description = "show this help and exit"});
    }
  } else if (std::find(helpNames.begin(), helpNames.end(), "help") != helpNames.end()) {
    result.push_back(
        {.names = {"help"}, .mode = "alone", .words = {}, .description = "show the usage listing"});
  }
  return result;
}

// Compares ranges instead of calling std::isalnum, whose answer depends on the locale and which
// must not be given a negative char. Bytes of a multi-byte UTF-8 character simply fail all three
// ranges.
bool isAsciiLetterOrDigit(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9');
}

// None of these bytes is special inside single quotes, in a shell comment or in a file name, the
// places where the scripts hold the program name, so script can insert the name without quoting
// it.
bool isPlainCommandByte(char byte) {
  return isAsciiLetterOrDigit(byte) || byte == '.' || byte == '_' || byte == '+' || byte == '-';
}

// Returns nothing for a usable name and otherwise the message. "g++" passes; "my tool" fails on
// the space, "bin/tool" on the slash and "-x" on its first byte. The test for an empty name stands
// first so that programName[0] is never read from an empty view.
std::optional<std::string> programNameProblem(std::string_view programName) {
  if (!programName.empty() && programName[0] != '-' &&
      std::all_of(programName.begin(), programName.end(), isPlainCommandByte)) {
    return std::nullopt;
  }
  return "program name " + quote(programName) +
         " is not a plain command word (letters, digits and \"._+-\", not beginning with \"-\")";
}

// Reports the first word with a NUL byte, in row order. It looks at the words of every row, also
// of an option whose mode is "path" and whose words are never written. Callers run it before
// tables, which quotes words without checking them.
std::optional<std::string> wordProblem(const std::vector<ScriptOption>& options, Style style) {
  for (const ScriptOption& option : options) {
    for (const std::string& word : option.words) {
      if (word.find('\0') != std::string::npos) {
        return "word " + quote(word) + " of option " +
               internal::spelledName(style, option.names.front()) +
               " holds a NUL byte, which no shell can pass";
      }
    }
  }
  return std::nullopt;
}

// The program name made a function name: letters and digits kept, any other byte "_hh", so
// that different names give different functions.
std::string functionName(std::string_view programName) {
  // The underscore is encoded too, which keeps the mapping one to one: "a-b" gives
  // "_quiz_complete_a_2db", while "a_2db" gives "_quiz_complete_a_5f2db". If underscores were
  // kept, both would end in "a_2db" and one script would replace the other's function.
  constexpr char kHexDigits[] = "0123456789abcdef";
  std::string name = "_quiz_complete_";
  for (const char byte : programName) {
    if (isAsciiLetterOrDigit(byte)) {
      name += byte;
    } else {
      // The cast comes before the shift because a plain char may be negative, and value >> 4 would
      // then index before the start of the digits. Byte 0xC3 gives "_c3".
      const auto value = static_cast<unsigned char>(byte);
      name.append({'_', kHexDigits[value >> 4], kHexDigits[value & 0xF]});
    }
  }
  return name;
}

// Text in single quotes for bash and zsh, where nothing but the quote itself is special: it
// ends the quotes, is given escaped, and they start again.
void appendPosixQuoted(std::string& out, std::string_view text) {
  // The text it's becomes 'it'\''s'. Empty text still gives a pair of quotes, so an option without
  // a description keeps its place in the array and later rows do not move up.
  out += '\'';
  for (const char byte : text) {
    if (byte == '\'')
      out.append("'\\''");
    else
      out += byte;
  }
  out += '\'';
}

// Text in single quotes for fish, where a backslash escapes the quote and itself.
void appendFishQuoted(std::string& out, std::string_view text) {
  // Unlike in the other two shells, the quotes stay open: a backslash is put before the byte, so
  // it's becomes 'it\'s' and a single backslash becomes two.
  out += '\'';
  for (const char byte : text) {
    if (byte == '\'' || byte == '\\')
      out += '\\';
    out += byte;
  }
  out += '\'';
}

// How one shell writes the script's tables, and the fixed code that reads them.
struct ShellSyntax {
  // With these three parts, elements a and b named "modes" come out as "  local -a modes=('a'
  // 'b')" for bash and zsh, and as "    set -l modes 'a' 'b'" for fish, which needs the space
  // between name and first element and nothing to close.
  std::string_view arrayOpen;    // before the array's name
  std::string_view arrayEquals;  // between the name and the first element
  std::string_view arrayClose;   // after the last element
  void (*appendQuoted)(std::string&, std::string_view);
  // Whether the script shows names beside their descriptions itself, which needs each name as
  // shownOnALine gives it (the table "labels"): zsh prints the strings it is given to display
  // as they are.
  bool showsLabels;
  // The script, in which @FUNCTION@, @PROGRAM@ and @TABLES@ stand for the generated parts: its
  // head, how it reads the arguments in the single-dash style and in the GNU style, and its tail.
  std::string_view head;
  // A script contains either this body or gnuBody, never both. In bash and fish the body hands its
  // findings to the tail in shell variables, so both bodies must leave the same ones set; in zsh
  // each body offers the candidates itself.
  std::string_view body;
  std::string_view gnuBody;
  // Holds the registration and, for bash and fish, the last part of the function before it.
  // afterFunction separates the two by the function's closing line, which therefore has to stand
  // unindented on a line of its own.
  std::string_view tail;
};

// One table of the script: an array of quoted elements on one line.
template <typename Texts>
void appendArray(std::string& out, const ShellSyntax& syntax, std::string_view name,
                 const Texts& elements) {
  // No elements give an empty array rather than no line at all, so the shell code can use the name
  // without testing whether it exists.
  out.append(syntax.arrayOpen).append(name).append(syntax.arrayEquals);
  bool first = true;
  for (const auto& element : elements) {
    if (!first)
      out += ' ';
    first = false;
    syntax.appendQuoted(out, element);
  }
  out.append(syntax.arrayClose).append("\n");
}

// The tables the scripts read, a row per name: names (in the GNU style with their dashes, "-o",
// "--output"), modes (what follows the option: alone, value, words, path), lists (which wordsN
// array holds its words; 0 for none), descriptions, and where the script shows names itself,
// labels (the names as shown); then words1, words2... one per option
// that keeps words; among, 1 when options may follow positional arguments
// (Settings::optionsAmongPositionals), in the GNU style 2 when they may unless POSIXLY_CORRECT
// is set; optionFiles, 1 when "@path" stands for a file's arguments, after which the options go
// on (Settings::optionFiles); and in the GNU style abbreviations, 1 when a long name may be given
// by a beginning of it (Settings::abbreviations).
std::string tables(const std::vector<ScriptOption>& options, const ShellSyntax& syntax,
                   const Settings& settings) {
  // In the GNU style an option "output" with alias "o" and words "a" and "b" gives names
  // '--output' '-o', modes 'words' 'words', lists '1' '1' and words1 'a' 'b'. The arrays must stay
  // equally long and in the same order, since the shells find a name's index and use it in all of
  // them.
  const bool gnu = settings.style == Style::gnu;
  std::vector<std::string> names;
  std::vector<std::string_view> modes;
  std::vector<std::string> lists;
  std::vector<std::string_view> descriptions;
  std::vector<std::string> labels;
  std::string out;
  std::string wordLists;
  int listCount = 0;
  for (const ScriptOption& option : options) {
    std::string list = "0";
    if (option.mode == "words") {
      // Counts only the options that get a words array, starting at 1, so that 0 remains free to
      // mean none.
      list = std::to_string(++listCount);
      appendArray(wordLists, syntax, "words" + list, option.words);
    }
    for (const std::string_view name : option.names) {
      // In the single-dash style the names go in bare, because the scripts take one or two dashes
      // off a word before they look it up; in the GNU style the dashes tell "-o" from "--output"
      // and must stay.
      names.push_back(gnu ? internal::spelledName(Style::gnu, name) : std::string(name));
      if (syntax.showsLabels)
        labels.push_back(shownOnALine(names.back()));
      modes.push_back(option.mode);
      lists.push_back(list);
      // The views in modes and descriptions stay valid until the arrays are written: the
      // descriptions belong to the rows passed in, and the modes are string literals.
      descriptions.push_back(option.description);
    }
  }
  appendArray(out, syntax, "names", names);
  appendArray(out, syntax, "modes", modes);
  appendArray(out, syntax, "lists", lists);
  appendArray(out, syntax, "descriptions", descriptions);
  if (syntax.showsLabels)
    appendArray(out, syntax, "labels", labels);
  // A flag is an array of one element so that it can go through appendArray like the rest. Bash
  // reads element 0 where an array is named without an index, which is what $among and
  // ((optionFiles)) depend on.
  const auto flag = [](bool on) { return std::vector<std::string_view>{on ? "1" : "0"}; };
  // In the GNU style, options allowed among positionals give 1; if not,
  // optionsEndAtFirstPositional gives 0, and neither setting gives 2, which leaves the choice to
  // the environment. The single-dash style never gets 2, since its bodies only tell zero from the
  // rest and would take it for 1.
  if (gnu && !settings.optionsAmongPositionals && !settings.optionsEndAtFirstPositional)
    appendArray(out, syntax, "among", std::vector<std::string_view>{"2"});
  else
    appendArray(out, syntax, "among", flag(settings.optionsAmongPositionals));
  appendArray(out, syntax, "optionFiles", flag(settings.optionFiles));
  if (gnu)
    appendArray(out, syntax, "abbreviations", flag(settings.abbreviations));
  // Each array ends in a line feed and "names" is written even when empty, so the result is never
  // empty and script can cut exactly one line feed off its end.
  return out + wordLists;
}

// The script in three parts: what every style shares before the reading of the arguments, the
// reading in the single-dash style, and what follows.
constexpr std::string_view kBashHead =
    R"(# bash completion for @PROGRAM@, generated from its options. Load it with "source <file>",
# or install it as bash-completion/completions/@PROGRAM@ under ~/.local/share or /usr/share.
@FUNCTION@() {
@TABLES@
  # The words up to the current one, with the pieces that bash splits off at word-break
  # characters such as "=" glued back on: the program reads "-mode=fast" as one argument.
  local -a line=()
  local i k word name glued pos=0
  for ((i = 0; i <= COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    glued=1
    while [[ ${COMP_LINE:pos:1} == [[:space:]] ]]; do
      ((pos += 1))
      glued=0
    done
    if ((i > 0 && glued)); then
      line[${#line[@]} - 1]+=$word
    else
      line+=("$word")
    fi
    ((pos += ${#word}))
  done
  local cur=${line[${#line[@]} - 1]}
  # Readline replaces only the text after the word's last word-break character, which bash
  # passes as $2 (empty after a final "=" or ":"): replies drop what comes before it. Another
  # command's completion (sudo's) may pass the break characters themselves instead.
  local current=$2
  for ((k = 0; k < ${#current}; k++)); do
    [[ $COMP_WORDBREAKS == *"${current:k:1}"* ]] || break
  done
  ((k < ${#current})) || current=
  local keep=$((${#cur} - ${#current}))

)";

// Leaves candidates, prefix, partial and files for the tail. Take "-mode=fa" as the current word:
// prefix starts as "-" and partial as "mode=fa"; the "=" then makes the name "mode", prefix
// "-mode=" and partial "fa", and the words of that row become the candidates. Rows count from 0
// here, so -1 means no row. An earlier "-mode=fast" matches no name with its "=fast" attached, and
// so does not make the next word a value.
constexpr std::string_view kBashBody =
    R"(  # The arguments before the current one, read as the program reads them: "at" becomes the row
  # of the option whose value the current word is, "rest" tells that the options have ended.
  local at=-1 rest=0
  for ((i = 1; i < ${#line[@]} - 1; i++)); do
    word=${line[i]}
    if ((at >= 0)); then
      at=-1
      continue
    fi
    # An option file's arguments take its place, and the options go on after them.
    ((optionFiles)) && [[ $word == @?* ]] && continue
    if [[ $word == -- ]] || { [[ ${#word} -lt 2 || $word != -* ]] && ((!$among)); }; then
      rest=1
      break
    fi
    [[ ${#word} -lt 2 || $word != -* ]] && continue
    name=${word#-}
    name=${name#-}
    for ((k = 0; k < ${#names[@]}; k++)); do
      if [[ ${names[k]} == "$name" ]]; then
        [[ ${modes[k]} != alone ]] && at=$k
        break
      fi
    done
  done

  local -a candidates=()
  local prefix='' partial=$cur files=0
  if ((!rest && at < 0)) && [[ $cur == -* ]]; then
    prefix=-
    [[ $cur == --* ]] && prefix=--
    partial=${cur#"$prefix"}
    if [[ $partial != ?*=* ]]; then
      candidates=("${names[@]}")
    else
      name=${partial%%=*}
      prefix=$prefix$name=
      partial=${partial#*=}
      for ((k = 0; k < ${#names[@]}; k++)); do
        [[ ${names[k]} == "$name" ]] && at=$k && break
      done
      ((at >= 0)) || return 0
    fi
  elif ((at < 0)); then
    files=1
  fi
  if ((at >= 0)); then
    case ${modes[at]} in
      words)
        local list="words${lists[at]}[@]"
        candidates=("${!list}")
        ;;
      path) files=1 ;;
    esac
  fi

)";

// The helpers answer through row, taken and plain, which they see as locals of the calling
// function, so these are declared first. With "v" standing alone and "o" taking a value, "-vofi"
// gives taken 3, prefix "-vo" and partial "fi". Among the earlier words "-vo" also has taken 3,
// its whole length, so the next word is the value; "-vofile" is longer and holds its own.
// Abbreviations are compared by mode and list alone, which is enough because nothing else of the
// row is used afterwards.
constexpr std::string_view kBashGnuBody =
    R"(  # Options stand among the positional arguments unless the program says otherwise, or, where it
  # leaves that to the environment, POSIXLY_CORRECT is set.
  local amid=$among
  ((amid == 2)) && { [[ ${POSIXLY_CORRECT+set} ]] && amid=0 || amid=1; }

  # "row" becomes the row of the long option that $1 ("--name") names: the name itself, or with
  # abbreviations a beginning of long names that all take the same values (aliases); else -1.
  local row taken plain
  @FUNCTION@_long() {
    local k found=0
    row=-1
    for ((k = 0; k < ${#names[@]}; k++)); do
      if [[ ${names[k]} == "$1" ]]; then
        row=$k
        return
      fi
      ((abbreviations)) && [[ ${names[k]} == --* && ${names[k]} == "$1"* ]] || continue
      if ((!found)); then
        row=$k found=1
      elif [[ ${modes[k]} != "${modes[row]}" || ${lists[k]} != "${lists[row]}" ]]; then
        found=2
      fi
    done
    ((found == 1)) || row=-1
  }
  # Reads the cluster of short options $1 ("-vofile") left to right, as the program does: a short
  # option that takes a value takes the rest. "row" becomes that option's row and "taken" the
  # length of the text up to its name ("-vo"); -1 and the whole length when every option stands
  # alone; "taken" -1 at a name that is none. "plain" is the names read, a backslash taken away.
  @FUNCTION@_cluster() {
    local k j=1 c
    row=-1 taken=-1 plain=-
    while ((j < ${#1})); do
      c=${1:j:1}
      ((j += 1))
      if [[ $c == \\ && $j -lt ${#1} ]]; then
        c=${1:j:1}
        ((j += 1))
      fi
      row=-1
      for ((k = 0; k < ${#names[@]}; k++)); do
        [[ ${names[k]} == "-$c" ]] && row=$k && break
      done
      ((row >= 0)) || return
      plain+=$c
      if [[ ${modes[row]} != alone ]]; then
        taken=$j
        return
      fi
    done
    row=-1 taken=${#1}
  }

  # The arguments before the current one, read as the program reads them: "at" becomes the row
  # of the option whose value the current word is, "rest" tells that the options have ended.
  local at=-1 rest=0
  for ((i = 1; i < ${#line[@]} - 1; i++)); do
    word=${line[i]}
    if ((at >= 0)); then
      at=-1
      continue
    fi
    # An option file's arguments take its place, and the options go on after them.
    ((optionFiles)) && [[ $word == @?* ]] && continue
    if [[ $word == -- ]]; then
      rest=1
      break
    fi
    if [[ ${#word} -lt 2 || $word != -* ]]; then
      ((amid)) && continue
      rest=1
      break
    fi
    if [[ $word == --* ]]; then
      # "--name=value" holds its value; "--name value" has it in the next word.
      [[ $word == *=* ]] && continue
      @FUNCTION@_long "$word"
    else
      @FUNCTION@_cluster "$word"
      ((taken == ${#word})) || continue
    fi
    ((row >= 0)) && [[ ${modes[row]} != alone ]] && at=$row
  done

  local -a candidates=()
  local prefix='' partial=$cur files=0
  if ((rest)); then
    files=1
  elif ((at < 0)) && [[ $cur == --* ]]; then
    if [[ $cur != --?*=* ]]; then
      for word in "${names[@]}"; do
        [[ $word == --* ]] && candidates+=("$word")
      done
    else
      @FUNCTION@_long "${cur%%=*}"
      ((row >= 0)) || return 0
      at=$row
      prefix=${cur%%=*}=
      partial=${cur#*=}
    fi
  elif ((at < 0)) && [[ $cur == - ]]; then
    candidates=("${names[@]}")
  elif ((at < 0)) && [[ $cur == -* ]]; then
    @FUNCTION@_cluster "$cur"
    ((taken > 0)) || return 0
    if ((row >= 0)); then
      # "-o" and the start of its value, "-vofi".
      at=$row
      prefix=${cur:0:taken}
      partial=${cur:taken}
    else
      # Options that all stand alone: the cluster is whole, and any short option may follow.
      candidates=("$plain")
      for word in "${names[@]}"; do
        [[ $word == --* ]] || candidates+=("$plain${word#-}")
      done
    fi
  elif ((at < 0)); then
    files=1
  fi
  if ((at >= 0)); then
    case ${modes[at]} in
      words)
        local list="words${lists[at]}[@]"
        candidates=("${!list}")
        ;;
      path) files=1 ;;
    esac
  fi

)";

constexpr std::string_view kBashTail =
    R"(@COMMANDS@  # A value begun with a quote that is still open: readline completes the text after the quote
  # and closes the quote itself, so that text is matched as it is, and a reply is quoted only as
  # that quote needs.
  local open=
  if [[ $partial == [\"\']* && ${partial:1} == "$current" ]]; then
    open=${partial:0:1}
    partial=$current
    prefix+=$open
  fi

  # A candidate is offered quoted for the command line; what was typed may be either form.
  COMPREPLY=()
  local quoted
  for word in "${candidates[@]}"; do
    case $open in
      \') quoted=${word//\'/\'\\\'\'} ;;
      \") quoted=${word//\\/\\\\} quoted=${quoted//\$/\\\$} quoted=${quoted//\`/\\\`}
        quoted=${quoted//\"/\\\"} ;;
      *) printf -v quoted %q "$word" ;;
    esac
    if [[ $word == "$partial"* || (-z $open && $quoted == "$partial"*) ]]; then
      COMPREPLY+=("$prefix$quoted")
    fi
  done
  if ((files)); then
    compopt -o filenames 2>/dev/null
    while IFS= read -r word; do
      COMPREPLY+=("$prefix$word")
    done < <(compgen -f -- "$partial")
  fi
  for ((i = 0; i < ${#COMPREPLY[@]}; i++)); do
    COMPREPLY[i]=${COMPREPLY[i]:keep}
  done
}
complete -F @FUNCTION@ -- '@PROGRAM@'
)";

// The "#compdef" line has to be the very first of the file, since compinit looks there to learn
// which command the file completes; nothing may be put before it.
constexpr std::string_view kZshHead =
    R"(#compdef @PROGRAM@
# zsh completion for @PROGRAM@, generated from its options. Install it as a file named
# _@PROGRAM@ in a folder of $fpath, or load it with "source <file>" after compinit.
@FUNCTION@() {
@TABLES@
)";

// Does its own offering, because compadd filters against PREFIX. Rows count from 1 and the (Ie)
// lookup gives 0 for no match, so 0 plays the part that -1 has in bash. For "-mode=fa", compset
// moves "-mode=" out of PREFIX and the words are matched against "fa" alone. The shown array must
// keep the order and length of names, as compadd pairs the two by position.
constexpr std::string_view kZshBody =
    R"(  # The arguments before the current one, read as the program reads them: "at" becomes the row
  # of the option whose value the current word is, "rest" tells that the options have ended.
  local i row word name at=0 rest=0
  for ((i = 2; i < CURRENT; i++)); do
    word=${(Q)words[i]}
    if ((at)); then
      at=0
      continue
    fi
    # An option file's arguments take its place, and the options go on after them.
    ((optionFiles)) && [[ $word == @?* ]] && continue
    if [[ $word == -- ]] || { [[ ${#word} -lt 2 || $word != -* ]] && ((!$among)); }; then
      rest=1
      break
    fi
    [[ ${#word} -lt 2 || $word != -* ]] && continue
    name=${word#-}
    name=${name#-}
    row=${names[(Ie)$name]}
    ((row)) && [[ ${modes[row]} != alone ]] && at=$row
  done

@COMMANDS@  if ((!rest && !at)) && [[ $PREFIX == -* ]]; then
    local dash=-
    [[ $PREFIX == --* ]] && dash=--
    name=${PREFIX#$dash}
    if [[ $name != ?*=* ]]; then
      local -a shown=()
      for ((i = 1; i <= $#names; i++)); do
        shown+=("$dash${labels[i]}  -- ${descriptions[i]}")
      done
      compadd -l -d shown -- $dash${^names}
      return
    fi
    at=${names[(Ie)${name%%=*}]}
    ((at)) || return 1
    compset -P 1 '*='
  fi
  if ((at)); then
    case ${modes[at]} in
      (words)
        local list=words${lists[at]}
        compadd -- "${(@P)list}"
        ;;
      (path) _files ;;
      (*) return 1 ;;
    esac
    return
  fi
  _files
}
)";

// The counterpart of the bash GNU body with rows and characters counted from 1, hence j begins at
// 2 to pass the dash and taken is j - 1. For "-vofi", where "o" takes a value, taken is 3: "-vo"
// moves to IPREFIX and "fi" stays in PREFIX to be matched. A lone "-" offers all names, "--" only
// the long ones. "last" exists because row is 0 again after a cluster of options that all stand
// alone, while its description is still to be shown.
constexpr std::string_view kZshGnuBody =
    R"(  # Options stand among the positional arguments unless the program says otherwise, or, where it
  # leaves that to the environment, POSIXLY_CORRECT is set.
  local amid=$among
  ((amid == 2)) && { [[ -n ${POSIXLY_CORRECT+set} ]] && amid=0 || amid=1 }

  # "row" becomes the row of the long option that $1 ("--name") names: the name itself, or with
  # abbreviations a beginning of long names that all take the same values (aliases); else 0.
  local row taken plain last
  @FUNCTION@_long() {
    local k found=0
    row=${names[(Ie)$1]}
    ((row)) && return
    ((abbreviations)) || return
    for ((k = 1; k <= $#names; k++)); do
      [[ ${names[k]} == --* && ${names[k]} == "$1"* ]] || continue
      if ((!found)); then
        row=$k found=1
      elif [[ ${modes[k]} != "${modes[row]}" || ${lists[k]} != "${lists[row]}" ]]; then
        found=2
      fi
    done
    ((found == 1)) || row=0
  }
  # Reads the cluster of short options $1 ("-vofile") left to right, as the program does: a short
  # option that takes a value takes the rest. "row" becomes that option's row and "taken" the
  # length of the text up to its name ("-vo"); 0 and the whole length when every option stands
  # alone, "last" the row of the last of them; "taken" -1 at a name that is none. "plain" is the
  # names read, a backslash taken away.
  @FUNCTION@_cluster() {
    local j=2 c
    row=0 taken=-1 plain=-
    while ((j <= $#1)); do
      c=${1[j]}
      ((j += 1))
      if [[ $c == \\ && $j -le $#1 ]]; then
        c=${1[j]}
        ((j += 1))
      fi
      row=${names[(Ie)-$c]}
      ((row)) || return
      plain+=$c
      last=$row
      if [[ ${modes[row]} != alone ]]; then
        taken=$((j - 1))
        return
      fi
    done
    row=0 taken=$#1
  }

  # The arguments before the current one, read as the program reads them: "at" becomes the row
  # of the option whose value the current word is, "rest" tells that the options have ended.
  local i word at=0 rest=0
  for ((i = 2; i < CURRENT; i++)); do
    word=${(Q)words[i]}
    if ((at)); then
      at=0
      continue
    fi
    # An option file's arguments take its place, and the options go on after them.
    ((optionFiles)) && [[ $word == @?* ]] && continue
    if [[ $word == -- ]]; then
      rest=1
      break
    fi
    if [[ ${#word} -lt 2 || $word != -* ]]; then
      ((amid)) && continue
      rest=1
      break
    fi
    if [[ $word == --* ]]; then
      # "--name=value" holds its value; "--name value" has it in the next word.
      [[ $word == *=* ]] && continue
      @FUNCTION@_long "$word"
    else
      @FUNCTION@_cluster "$word"
      ((taken == $#word)) || continue
    fi
    ((row)) && [[ ${modes[row]} != alone ]] && at=$row
  done

@COMMANDS@  if ((!rest && !at)) && [[ $PREFIX == -* ]]; then
    local -a offered=() shown=()
    if [[ $PREFIX == - ]] || [[ $PREFIX == --* && $PREFIX != --?*=* ]]; then
      for ((i = 1; i <= $#names; i++)); do
        [[ $PREFIX == - || ${names[i]} == --* ]] || continue
        offered+=("${names[i]}")
        shown+=("${labels[i]}  -- ${descriptions[i]}")
      done
      compadd -l -d shown -- "${offered[@]}"
      return
    fi
    if [[ $PREFIX == --* ]]; then
      @FUNCTION@_long "${PREFIX%%=*}"
      ((row)) || return 1
      at=$row
      compset -P 1 '*='
    else
      @FUNCTION@_cluster "$PREFIX"
      ((taken > 0)) || return 1
      if ((!row)); then
        # Options that all stand alone: the cluster is whole, and any short option may follow.
        offered=("$plain")
        shown=("$plain  -- ${descriptions[last]}")
        for ((i = 1; i <= $#names; i++)); do
          [[ ${names[i]} == --* ]] && continue
          offered+=("$plain${names[i]#-}")
          shown+=("$plain${labels[i]#-}  -- ${descriptions[i]}")
        done
        compadd -l -d shown -- "${offered[@]}"
        return
      fi
      # "-o" and the start of its value, "-vofi".
      at=$row
      IPREFIX+=${PREFIX[1,taken]}
      PREFIX=${PREFIX[taken+1,-1]}
    fi
  fi
  if ((at)); then
    case ${modes[at]} in
      (words)
        local list=words${lists[at]}
        compadd -- "${(@P)list}"
        ;;
      (path) _files ;;
      (*) return 1 ;;
    esac
    return
  fi
  _files
}
)";

// Registration only: in zsh the function's closing brace is the last line of the body.
// afterFunction therefore finds no closing line in this text, and completionRegistration keeps all
// of it. A line holding just "}" added here would make it drop everything up to that line.
constexpr std::string_view kZshTail =
    R"(
# Autoloaded from $fpath, this file is the completion function's body: it completes. Sourced,
# it registers the function.
if [[ ${zsh_eval_context[-1]} == loadautofunc ]]; then
  @FUNCTION@ "$@"
else
  compdef @FUNCTION@ '@PROGRAM@'
fi
)";

// The function line must start its line and come after another one, because completionFunction
// looks for a line feed followed by "function" and the name.
constexpr std::string_view kFishHead =
    R"(# fish completion for @PROGRAM@, generated from its options. Load it with "source <file>", or
# install it as fish/vendor_completions.d/@PROGRAM@.fish under /usr/share, or as
# ~/.config/fish/completions/@PROGRAM@.fish.
function @FUNCTION@
@TABLES@
)";

// Prints a candidate per line, with a tab before its description, and leaves the matching to fish.
// "contains -i" prints a row counted from 1 and nothing when the name is absent, so an empty
// result means no such option. A variable made with "set -l" ends with its block; at, prefix and
// partial are therefore created outside the loop and the tests, and assigned inside without -l.
// "-mode=fa" gives the name "mode", prefix "-mode=" and partial "fa".
constexpr std::string_view kFishBody =
    R"(    set -l line @LINE@
    set -l cur (commandline -ct)
    # The arguments before the current one, read as the program reads them: "at" becomes the
    # row of the option whose value the current word is; "--", or the first argument that is
    # not an option unless options come among them, ends the options, and file names are all
    # there is to offer.
    set -l at 0
    for word in $line[2..-1]
@WORD@        if test $at -ne 0
            set at 0
            continue
        end
        if test "$word" = --
            @AFTER_DASHES@
            return
        end
        # An option file's arguments take its place, and the options go on after them.
        if test $optionFiles -eq 1 && string match -q -- '@?*' $word
            continue
        end
        if not string match -qr -- '^-.' $word
            if test $among -eq 0
                @AT_ARGUMENT@
                return
            end
            continue
        end
        set -l name (string replace -r -- '^--?' '' $word)
        set -l row (contains -i -- $name $names)
        if test -n "$row" && test $modes[$row] != alone
            set at $row
        end
    end

    set -l prefix ''
    set -l partial $cur
    if test $at -eq 0
        if not string match -q -- '-*' $cur
            @AT_CURRENT@
            return
        end
        set -l dash (string match -r -- '^--?' $cur)
        if not string match -qr -- '^--?[^=]+=' $cur
            for row in (seq (count $names))
                printf '%s%s\t%s\n' $dash $names[$row] $descriptions[$row]
            end
            return
        end
        set -l name (string replace -r -- '^--?([^=]*)=.*' '$1' $cur)
        set at (contains -i -- $name $names)
        test -n "$at" || return
        set prefix (string replace -r -- '=.*' '=' $cur)
        set partial (string replace -r -- '^[^=]*=' '' $cur)
    end
)";

// A cluster is read twice with different counts. Among the earlier words j counts letters: in
// "-vo" the "o" is letter 2 of 2, so the next word is its value, while in "-vofile" it is 2 of 6
// and row is emptied. For the current word j starts at 1 to include the dash, so "-vofi" stops at
// 3 with prefix "-vo" and partial "fi". A name is escaped before it becomes a pattern, so a dot in
// it matches only a dot.
constexpr std::string_view kFishGnuBody =
    R"(    # Options stand among the positional arguments unless the program says otherwise, or, where
    # it leaves that to the environment, POSIXLY_CORRECT is set.
    set -l amid $among
    if test $amid -eq 2
        set amid 1
        set -q POSIXLY_CORRECT && set amid 0
    end
    set -l line @LINE@
    set -l cur (commandline -ct)
    # The arguments before the current one, read as the program reads them: "at" becomes the
    # row of the option whose value the current word is; "--", or the first argument that is
    # not an option unless options come among them, ends the options, and file names are all
    # there is to offer.
    set -l at 0
    for word in $line[2..-1]
@WORD@        if test $at -ne 0
            set at 0
            continue
        end
        if test "$word" = --
            @AFTER_DASHES@
            return
        end
        # An option file's arguments take its place, and the options go on after them.
        if test $optionFiles -eq 1 && string match -q -- '@?*' $word
            continue
        end
        if not string match -qr -- '^-.' $word
            if test $amid -eq 0
                @AT_ARGUMENT@
                return
            end
            continue
        end
        set -l row
        if string match -q -- '--*' $word
            # "--name=value" holds its value; "--name value" has it in the next word. The
            # name itself, or with abbreviations a beginning of long names that all take the
            # same values (aliases).
            string match -q -- '*=*' $word && continue
            set row (contains -i -- $word $names)
            if test -z "$row" && test $abbreviations -eq 1
                set -l pattern '^'(string escape --style=regex -- $word)
                set -l found 0
                for k in (seq (count $names))
                    string match -q -- '--*' $names[$k] && string match -qr -- $pattern $names[$k] || continue
                    if test $found -eq 0
                        set row $k
                        set found 1
                    else if test "$modes[$k] $lists[$k]" != "$modes[$row] $lists[$row]"
                        set found 2
                    end
                end
                test $found -eq 1 || set row
            end
        else
            # A cluster of short options: one that takes a value takes the rest, or, at the
            # end, the next word.
            set -l chars (string split '' -- (string sub -s 2 -- $word))
            set -l j 0
            for c in $chars
                set j (math $j + 1)
                set row (contains -i -- "-$c" $names)
                test -n "$row" || break
                if test $modes[$row] != alone
                    test $j -eq (count $chars) || set row
                    break
                end
            end
        end
        if test -n "$row" && test $modes[$row] != alone
            set at $row
        end
    end

    set -l prefix ''
    set -l partial $cur
    if test $at -eq 0
        if not string match -q -- '-*' $cur
            @AT_CURRENT@
            return
        end
        if test "$cur" = - || string match -qr -- '^--[^=]*$' $cur
            for row in (seq (count $names))
                if test "$cur" = - || string match -q -- '--*' $names[$row]
                    printf '%s\t%s\n' $names[$row] $descriptions[$row]
                end
            end
            return
        end
        if string match -q -- '--*' $cur
            set -l name (string replace -r -- '=.*' '' $cur)
            set at (contains -i -- $name $names)
            if test -z "$at" && test $abbreviations -eq 1
                set -l pattern '^'(string escape --style=regex -- $name)
                set -l found 0
                for k in (seq (count $names))
                    string match -q -- '--*' $names[$k] && string match -qr -- $pattern $names[$k] || continue
                    if test $found -eq 0
                        set at $k
                        set found 1
                    else if test "$modes[$k] $lists[$k]" != "$modes[$at] $lists[$at]"
                        set found 2
                    end
                end
                test $found -eq 1 || set at
            end
            test -n "$at" || return
            set prefix (string replace -r -- '=.*' '=' $cur)
            set partial (string replace -r -- '^[^=]*=' '' $cur)
        else
            # A cluster of short options, read as above; "-o" and the start of its value.
            set -l plain (string unescape -- $cur)
            set -q plain[1] || return
            set -l j 1
            set -l last
            for c in (string split '' -- (string sub -s 2 -- $plain))
                set j (math $j + 1)
                set last (contains -i -- "-$c" $names)
                test -n "$last" || return
                if test $modes[$last] != alone
                    set at $last
                    break
                end
            end
            if test $at -eq 0
                # Options that all stand alone: the cluster is whole, and any short option
                # may follow.
                printf '%s\t%s\n' $plain $descriptions[$last]
                for row in (seq (count $names))
                    if not string match -q -- '--*' $names[$row]
                        printf '%s%s\t%s\n' $plain (string sub -s 2 -- $names[$row]) $descriptions[$row]
                    end
                end
                return
            end
            set prefix (string sub -l $j -- $plain)
            set partial (string sub -s (math $j + 1) -- $plain)
        end
    end
)";

// Reached only with at holding a row: where the bodies find none, they return first. $$list reads
// the array whose name list holds, such as words1. A "value" option matches neither case and
// prints nothing, and since the registration passes -f, fish adds no file names of its own there.
constexpr std::string_view kFishTail =
    R"(    switch $modes[$at]
        case words
            set -l list words$lists[$at]
            for word in $$list
                printf '%s%s\n' $prefix $word
            end
        case path
            for path in (__fish_complete_path $partial)
                printf '%s%s\n' $prefix $path
            end
    end
end
complete -c '@PROGRAM@' -f -a '(@FUNCTION@)'
)";

const ShellSyntax& syntaxOf(Shell shell) {
  // The initialisers follow the member order of ShellSyntax. Most members are string views, so two
  // of them exchanged would still compile and give a broken script.
  static const ShellSyntax kBash{"  local -a ", "=(",      ")",          appendPosixQuoted, false,
                                 kBashHead,     kBashBody, kBashGnuBody, kBashTail};
  static const ShellSyntax kZsh{"  local -a ", "=(",     ")",         appendPosixQuoted, true,
                                kZshHead,      kZshBody, kZshGnuBody, kZshTail};
  static const ShellSyntax kFish{"    set -l ", " ",       "",           appendFishQuoted, false,
                                 kFishHead,     kFishBody, kFishGnuBody, kFishTail};
  switch (shell) {
    case Shell::bash:
      return kBash;
    case Shell::zsh:
      return kZsh;
    // Fish leaves the switch and shares the final return, so the function returns a reference on
    // every path. The tables are static, and the reference stays valid after the call.
    case Shell::fish:
      break;
  }
  return kFish;
}

// The script for a style with its placeholders filled in.
std::string script(const ShellSyntax& syntax, Style style, std::string_view function,
                   std::string_view programName, std::string_view tableLines,
                   const internal::CompletionHooks& hooks = {}) {
  // The tables end in a line feed, which the script has after the placeholder already.
  const std::pair<std::string_view, std::string_view> placeholders[] = {
      {"@FUNCTION@", function},
      {"@PROGRAM@", programName},
      {"@TABLES@", tableLines.substr(0, tableLines.size() - 1)},
      {"@COMMANDS@", hooks.optionsRead},
      {"@LINE@", hooks.line},
      {"@WORD@", hooks.wordRead},
      {"@AFTER_DASHES@", hooks.afterDashes},
      {"@AT_ARGUMENT@", hooks.atArgument},
      {"@AT_CURRENT@", hooks.atCurrent}};
  std::string out;
  // Joined into one string first, so that a single scan covers all three parts. rest views this
  // string, which has to live until the last append; inside the loop over the placeholders the
  // name text means the replacement instead.
  const std::string text = std::string(syntax.head)
                               .append(style == Style::gnu ? syntax.gnuBody : syntax.body)
                               .append(syntax.tail);
  std::string_view rest = text;
  // Goes through the text once, and replacements are copied to out without being scanned. A
  // description or word that happens to contain "@PROGRAM@" therefore reaches the script
  // unchanged, which repeated search and replace would not ensure.
  for (std::size_t at = rest.find('@'); at != std::string_view::npos; at = rest.find('@')) {
    out.append(rest.substr(0, at));
    rest.remove_prefix(at);
    bool replaced = false;
    for (const auto& [placeholder, text] : placeholders) {
      // Every placeholder ends in "@" and none is the beginning of another, so at most one can
      // match here and their order in the array does not matter.
      if (rest.starts_with(placeholder)) {
        out.append(text);
        rest.remove_prefix(placeholder.size());
        replaced = true;
        break;
      }
    }
    // The sign must be copied and stepped over even so: the next search starts at the front of
    // rest and would otherwise find the same "@" forever.
    if (!replaced) {  // an "@" of the shell's own, as in ${names[@]}
      out += '@';
      rest.remove_prefix(1);
    }
  }
  return out.append(rest);
}

}  // namespace

// The match is exact: "Bash" or "/bin/bash" names no shell here.
std::optional<Shell> shellNamed(std::string_view name) {
  if (name == "bash")
    return Shell::bash;
  if (name == "zsh")
    return Shell::zsh;
  if (name == "fish")
    return Shell::fish;
  return std::nullopt;
}

// Returns nothing on success and otherwise the message for the first problem found, the program
// name before the words.
std::optional<std::string> writeCompletion(TextSink& sink, const OptionSet& options, Shell shell,
                                           std::string_view programName) {
  if (std::optional<std::string> problem = programNameProblem(programName))
    return problem;
  const std::vector<ScriptOption> scripted = scriptOptions(options);
  const Settings& settings = options.settings();
  if (std::optional<std::string> problem = wordProblem(scripted, settings.style))
    return problem;
  const ShellSyntax& syntax = syntaxOf(shell);
  // The whole script goes to the sink as one piece, so a sink that forwards pieces at once never
  // shows part of it.
  sink.write(script(syntax, settings.style, functionName(programName), programName,
                    tables(scripted, syntax, settings)));
  return std::nullopt;
}

std::optional<std::string> writeCompletionFor(TextSink& sink, const OptionSet& options,
                                              std::string_view shell,
                                              std::string_view programName) {
  // The shell is looked up first, so an unknown shell is reported even when the program name is
  // unusable too.
  const std::optional<Shell> named = shellNamed(shell);
  if (!named)
    return "no completion script for the shell " + quote(shell);
  return writeCompletion(sink, options, *named, programName);
}

}  // namespace quiz

namespace quiz::internal {
namespace {

// Where the completion function's definition in `text` ends: after its closing line, or at the
// start of a text that does not hold it.
std::size_t afterFunction(Shell shell, std::string_view text) {
  // Blocks and helper functions inside the completion function close with indented lines, so only
  // its own end matches. The search runs from the back because a quoted word in the tables may
  // contain line feeds and could hold such a line itself.
  const std::string_view last = shell == Shell::fish ? "\nend\n" : "\n}\n";
  const std::size_t at = text.rfind(last);
  return at == std::string_view::npos ? 0 : at + last.size();
}

}  // namespace

// Appends the function alone to out. The program name is given as empty because it stands only in
// the head's comments and in the registration, both of which are cut off below; for the same
// reason it is not checked here.
std::optional<std::string> completionFunction(const OptionSet& options, Shell shell,
                                              std::string_view function,
                                              const CompletionHooks& hooks, std::string& out) {
  const std::vector<ScriptOption> scripted = scriptOptions(options);
  const Settings& settings = options.settings();
  if (std::optional<std::string> problem = wordProblem(scripted, settings.style))
    return problem;
  const ShellSyntax& syntax = syntaxOf(shell);
  // The hook's tables follow the generated ones, and script drops the last byte of the sum. They
  // must therefore be empty or end in a line feed, or a character of their last line is lost.
  const std::string text = script(syntax, settings.style, function, "",
                                  tables(scripted, syntax, settings) += hooks.tables, hooks);
  // The function's definition: from its first line, which the head's comments precede, to its
  // last, which the registration follows.
  const std::string first =
      shell == Shell::fish ? std::string("function ").append(function) : std::string(function);
  // Adding 1 skips the line feed that was searched for with the name. The first match is the
  // definition: the tables, whose texts could repeat the name, come after it, and the GNU helpers
  // that begin with the same name are indented.
  const std::size_t begin = text.find("\n" + first) + 1;
  out.append(text, begin, afterFunction(shell, text) - begin);
  return std::nullopt;
}

std::string completionRegistration(Shell shell, std::string_view function,
                                   std::string_view programName) {
  // Works on a copy, since the parts are changed below and syntaxOf returns the table shared by
  // all calls.
  ShellSyntax registration = syntaxOf(shell);
  // For bash and fish this leaves the "complete" line. The programName given is inserted as it
  // stands, so it has to be one that programNameProblem accepts.
  registration.tail.remove_prefix(afterFunction(shell, registration.tail));
  // With the head and both bodies empty, the style passed to script below makes no difference.
  registration.head = registration.body = registration.gnuBody = {};
  // The single line feed stands for empty tables: script removes the last byte of what it is
  // given.
  return script(registration, Style::gnu, function, programName, "\n");
}

// Gives callers the same name that writeCompletion uses, so a function and a registration made
// separately agree if both are built from it.
std::string completionFunctionName(std::string_view name) {
  return functionName(name);
}

void appendShellQuoted(Shell shell, std::string& out, std::string_view text) {
  syntaxOf(shell).appendQuoted(out, text);
}

std::string completionDescription(std::string_view text) {
  return descriptionOf(text);
}

std::optional<std::string> programNameProblem(std::string_view programName) {
  // The qualification is needed: without quiz:: the call would find this function itself and never
  // end.
  return quiz::programNameProblem(programName);
}

}  // namespace quiz::internal
