// A tree's completion script: each command's set completed by a function of its own, as a set's
// script completes it, with the commands below offered where the set's options end and the
// command named there completing the words after its name.
#include "quiz/commands/command_completion.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/internal/completion_parts.hpp"
#include "quiz/quote.hpp"

namespace quiz {
namespace internal {

// What the script needs of a tree that the tree keeps to itself.
class CommandCompletion {
 public:
  static bool helpCommand(const CommandTree& tree) { return tree.settings_.helpCommand; }
  static void addGlobalOptions(const CommandTree& tree) { tree.addGlobalOptions(); }
};

}  // namespace internal

namespace {

using internal::appendShellQuoted;
using internal::completionFunctionName;

// Bash, in a command's function with commands below: "line", "i", "k", "word", "rest", "at",
// "files" and "candidates" are the function's. A command named is found by @FUNCTION@_find,
// which the root's function defines for every other.
constexpr std::string_view kBashOptionsRead =
    R"(  # Where the options end a command is due: the names of those below are offered, and the one
  # named completes the words after its name with its own function, "help" with command names.
  if ((rest || (at < 0 && files))); then
    ((rest)) && [[ ${line[i]} == -- ]] && ((i += 1))
    files=0 candidates=()
    if ((i == ${#line[@]} - 1)); then
      candidates=("${below[@]}")
    else
      @ROOT@_find
      if ((k == ${#below[@]})); then
        return 0
      elif [[ -z ${belowRuns[k]} ]]; then
        ((i += 1))
        @FUNCTION@_walk
      else
        # The command's function reads the line from the command's name on.
        local -a COMP_WORDS=("${line[@]:i}")
        local COMP_CWORD=$((${#line[@]} - 1 - i)) COMP_LINE
        printf -v COMP_LINE '%s ' "${COMP_WORDS[@]}"
        "${belowRuns[k]}" "$@"
        return
      fi
    fi
  fi
)";

constexpr std::string_view kBashFind =
    R"(# Sets k to the index in "below" of the command that line[i] names, as typed or as quoted for
# bash; to the number of names when it names none.
@ROOT@_find() {
  local quoted
  for ((k = 0; k < ${#below[@]}; k++)); do
    printf -v quoted %q "${below[k]}"
    [[ ${line[i]} == "${below[k]}" || ${line[i]} == "$quoted" ]] && return
  done
}
)";

// After "help": the names of the commands below the one the names before line[i] lead to.
constexpr std::string_view kBashWalk =
    R"(@FUNCTION@() {
@TABLES@
  if ((i == ${#line[@]} - 1)); then
    candidates=("${below[@]}")
    return
  fi
  @ROOT@_find
  ((k < ${#below[@]})) && [[ -n ${belowRuns[k]} ]] || return 0
  ((i += 1))
  "${belowRuns[k]}"
}
)";

constexpr std::string_view kZshOptionsRead =
    R"(  # Where the options end a command is due: the names of those below are offered, and the one
  # named completes the words after its name with its own function, "help" with command names.
  if ((rest)) || { ((!at)) && [[ $PREFIX != -* ]]; }; then
    ((rest)) && [[ ${(Q)words[i]} == -- ]] && ((i += 1))
    if ((i == CURRENT)); then
      compadd -l -d belowShown -- "${below[@]}"
      return
    fi
    word=${(Q)words[i]}
    local k=${below[(Ie)$word]}
    ((k)) || return 1
    if [[ -z ${belowRuns[k]} ]]; then
      ((i += 1))
      @FUNCTION@_walk
      return
    fi
    compset -n $i
    "${belowRuns[k]}"
    return
  fi

)";

constexpr std::string_view kZshWalk =
    R"(@FUNCTION@() {
@TABLES@
  if ((i == CURRENT)); then
    compadd -l -d belowShown -- "${below[@]}"
    return
  fi
  local word=${(Q)words[i]}
  local k=${below[(Ie)$word]}
  ((k)) && [[ -n ${belowRuns[k]} ]] || return 1
  ((i += 1))
  "${belowRuns[k]}"
}
)";

// Fish, given the arguments from where a command is due, or after "help" from a command's name
// on (which it drops): with none, the names of the commands below; else the function of the
// command the first names completes them.
constexpr std::string_view kFishBelow =
    R"(function @FUNCTION@
@TABLES@
@SKIP@    if not set -q argv[1]
        for k in (seq (count $below))
            printf '%s\t%s\n' $below[$k] $belowShown[$k]
        end
        return
    end
    set -l k (contains -i -- $argv[1] $below)
    test -n "$k" && test -n "$belowRuns[$k]" || return
    $belowRuns[$k] $argv
end
)";

constexpr std::string_view kBashHead =
    R"(# bash completion for @PROGRAM@ and its commands, generated from their options. Load it with
# "source <file>", or install it as bash-completion/completions/@PROGRAM@ under ~/.local/share
# or /usr/share.
)";

constexpr std::string_view kZshHead =
    R"(#compdef @PROGRAM@
# zsh completion for @PROGRAM@ and its commands, generated from their options. Install it as a
# file named _@PROGRAM@ in a folder of $fpath, or load it with "source <file>" after compinit.
)";

constexpr std::string_view kFishHead =
    R"(# fish completion for @PROGRAM@ and its commands, generated from their options. Load it with
# "source <file>", or install it as fish/vendor_completions.d/@PROGRAM@.fish under /usr/share,
# or as ~/.config/fish/completions/@PROGRAM@.fish.
)";

using Placeholders = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// `text` with each placeholder given.
std::string filled(std::string_view text, Placeholders placeholders) {
  std::string out;
  while (!text.empty()) {
    const auto* found =
        std::find_if(placeholders.begin(), placeholders.end(),
                     [&](const auto& placeholder) { return text.starts_with(placeholder.first); });
    if (found != placeholders.end()) {
      out.append(found->second);
      text.remove_prefix(found->first.size());
    } else {
      out += text.front();
      text.remove_prefix(1);
    }
  }
  return out;
}

// Table lines in the place of the template's @TABLES@ line.
std::string_view tablesLine(std::string_view tables) {
  return tables.substr(0, tables.empty() ? 0 : tables.size() - 1);
}

// One table line: a local array of quoted elements.
void appendTable(std::string& out, Shell shell, std::string_view name,
                 const std::vector<std::string>& elements) {
  out.append(shell == Shell::fish ? "    set -l " : "  local -a ").append(name);
  out.append(shell == Shell::fish ? "" : "=(");
  for (const std::string& element : elements) {
    out += ' ';
    appendShellQuoted(shell, out, element);
  }
  out.append(shell == Shell::fish ? "\n" : " )\n");
}

// The commands directly below one, a row per name: what the script offers, the function that
// goes on after it, and how zsh and fish show it.
struct BelowTables {
  std::vector<std::string> names;
  std::vector<std::string> functions;
  std::vector<std::string> shown;

  void add(std::string_view name, std::string function, std::string_view summary, Shell shell) {
    names.emplace_back(name);
    functions.push_back(std::move(function));
    shown.push_back(internal::completionDescription(
        shell == Shell::zsh ? std::string(name).append("  -- ").append(summary)
                            : std::string(summary)));
  }

  std::string lines(Shell shell) const {
    std::string out;
    appendTable(out, shell, "below", names);
    appendTable(out, shell, "belowRuns", functions);
    if (shell != Shell::bash)
      appendTable(out, shell, "belowShown", shown);
    return out;
  }
};

// The commands below `command`, each with the function that completes its arguments, and "help"
// when the tree gives one there: in fish with the function that walks to command names, in bash
// and zsh with none, which tells the script to walk.
BelowTables commandsBelow(const Command& command, bool helpCommand, Shell shell) {
  BelowTables below;
  for (const Command* each : command.commands()) {
    const std::string function = completionFunctionName(each->path());
    below.add(each->name(), function, each->summary(), shell);
    for (const std::string_view alias : each->aliases())
      below.add(alias, function, each->summary(), shell);
  }
  if (helpCommand && command.findCommand("help") == nullptr)
    below.add("help", shell == Shell::fish ? completionFunctionName(command.path()) + "_walk" : "",
              "show the help of the commands named after it", shell);
  return below;
}

// After "help": the commands below `command`, each with the walk function of its own commands.
BelowTables namesBelow(const Command& command, Shell shell) {
  BelowTables below;
  for (const Command* each : command.commands()) {
    const std::string walk =
        each->commands().empty() ? "" : completionFunctionName(each->path()) + "_walk";
    below.add(each->name(), walk, each->summary(), shell);
    for (const std::string_view alias : each->aliases())
      below.add(alias, walk, each->summary(), shell);
  }
  return below;
}

struct TreeScript {
  Shell shell;
  bool helpCommand;
  std::string root;  // the root's function, which names the script's shared ones
  std::string out;

  // The functions of `command` and of every command below it.
  std::optional<std::string> append(const Command& command) {
    const std::string function = completionFunctionName(command.path());
    internal::CompletionHooks hooks;
    std::string tables;
    std::string optionsRead;
    std::string afterDashes;
    std::string atArgument;
    std::string atCurrent;
    if (shell == Shell::fish && command.parent() != nullptr)
      hooks.line = "$argv";  // the arguments from the command's name on
    const bool parent = !command.commands().empty();
    if (parent && shell == Shell::fish) {
      // n counts the arguments read, so that the script knows where the options ended.
      appendTable(tables, shell, "n", {"1"});
      hooks.wordRead = "        set n (math $n + 1)\n";
      afterDashes = function + "_below $line[(math $n + 1)..-1]";
      atArgument = function + "_below $line[$n..-1]";
      atCurrent = function + "_below";
      hooks.afterDashes = afterDashes;
      hooks.atArgument = atArgument;
      hooks.atCurrent = atCurrent;
    } else if (parent) {
      tables = commandsBelow(command, helpCommand, shell).lines(shell);
      optionsRead = filled(shell == Shell::bash ? kBashOptionsRead : kZshOptionsRead,
                           {{"@FUNCTION@", function}, {"@ROOT@", root}});
      hooks.optionsRead = optionsRead;
    }
    hooks.tables = tables;
    if (std::optional<std::string> problem =
            internal::completionFunction(command.options(), shell, function, hooks, out))
      return problem;
    if (parent && shell == Shell::fish) {
      const std::string below = commandsBelow(command, helpCommand, shell).lines(shell);
      out += filled(
          kFishBelow,
          {{"@FUNCTION@", function + "_below"}, {"@TABLES@", tablesLine(below)}, {"@SKIP@", ""}});
    }
    if (parent && helpCommand) {
      const std::string names = namesBelow(command, shell).lines(shell);
      const std::string walk = function + "_walk";
      out += filled(shell == Shell::bash  ? kBashWalk
                    : shell == Shell::zsh ? kZshWalk
                                          : kFishBelow,
                    {{"@FUNCTION@", walk},
                     {"@ROOT@", root},
                     {"@TABLES@", tablesLine(names)},
                     {"@SKIP@", "    set -e argv[1]\n"}});
    }
    for (const Command* each : command.commands()) {
      if (std::optional<std::string> problem = append(*each))
        return problem;
    }
    return std::nullopt;
  }
};

}  // namespace

std::optional<std::string> writeCommandCompletion(TextSink& sink, const CommandTree& tree,
                                                  Shell shell) {
  const std::string_view program = tree.root().name();
  if (std::optional<std::string> problem = internal::programNameProblem(program))
    return problem;
  internal::CommandCompletion::addGlobalOptions(tree);
  TreeScript script{.shell = shell,
                    .helpCommand = internal::CommandCompletion::helpCommand(tree),
                    .root = completionFunctionName(program),
                    .out = {}};
  const std::string_view head = shell == Shell::bash  ? kBashHead
                                : shell == Shell::zsh ? kZshHead
                                                      : kFishHead;
  script.out = filled(head, {{"@PROGRAM@", program}});
  if (shell == Shell::bash)
    script.out += filled(kBashFind, {{"@ROOT@", script.root}});
  if (std::optional<std::string> problem = script.append(tree.root()))
    return problem;
  script.out += internal::completionRegistration(shell, script.root, program);
  sink.write(script.out);
  return std::nullopt;
}

std::optional<std::string> writeCommandCompletionFor(TextSink& sink, const CommandTree& tree,
                                                     std::string_view shell) {
  const std::optional<Shell> named = shellNamed(shell);
  if (!named)
    return "no completion script for the shell " + quote(shell);
  return writeCommandCompletion(sink, tree, *named);
}

}  // namespace quiz
