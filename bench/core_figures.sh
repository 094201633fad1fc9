#!/usr/bin/env bash
# Core figures of the option library and the quiz program, to compare before and after a
# restructuring: instruction counts of quiz (start-up, per option argument, per tail argument),
# the size of the core-only program examples/greet.cpp linked statically against the library,
# the preprocessed lines it and the library's header pull in, and the size of quiz.
#
# Usage, from the repository root, with a Release build that has built quiz and quiz_options:
#   bash bench/core_figures.sh [BUILD]        (BUILD: build)
# Instructions are callgrind's count of a whole run (deterministic, unlike time). quiz runs as
# bench/compare_peers.sh runs it: a copy in a fresh directory made by mktemp -d under /tmp
# (path /tmp/tmp.XXXXXXXXXX/programs/quiz), with an empty environment. The start-up count moves
# by a few instructions with the length of the program's path, so keep that staging.
set -euo pipefail

readonly BUILD=${1:-build}
readonly CXX=${CXX:-g++}
readonly FLAGS=(-std=c++20 -O2)
readonly N=900

die() { echo "core_figures: $*" >&2; exit 1; }

[[ -x $BUILD/quiz ]] || die "no $BUILD/quiz; build the targets quiz and quiz_options first"
library=$(find "$BUILD" -name libquiz_options.a | head -n 1)
[[ -n $library ]] || die "no libquiz_options.a under $BUILD"

WORK=$(mktemp -d /tmp/tmp.XXXXXXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/programs"
cp "$BUILD/quiz" "$WORK/programs/quiz"
readonly QUIZ=$WORK/programs/quiz

# count_ir ARG...: instructions of one whole run of quiz with these arguments.
count_ir() {
  env -i "$(command -v valgrind)" --tool=callgrind --collect-atstart=yes \
    --callgrind-out-file="$WORK/callgrind.out" --log-file="$WORK/callgrind.log" \
    "$QUIZ" "$@" >/dev/null 2>&1 || die "callgrind run of quiz with $# arguments failed"
  grep -o 'Collected : [0-9]*' "$WORK/callgrind.log" | grep -o '[0-9]*$'
}

readarray -t options < <(yes -- -numb=5 | head -n "$N")
readarray -t words < <(yes x | head -n "$N")
ir0=$(count_ir)
ir_options=$(count_ir "${options[@]}")
ir_tail=$(count_ir "${words[@]}")
per() { awk -v a="$1" -v b="$ir0" -v n="$N" 'BEGIN { printf "%.1f", (a - b) / n }'; }

# The core-only program, linked as bench/footprint.sh links it.
"$CXX" "${FLAGS[@]}" -I. -c examples/greet.cpp -o "$WORK/greet.o"
"$CXX" "${FLAGS[@]}" -static "$WORK/greet.o" "$library" -o "$WORK/greet"
strip "$WORK/greet"
[[ $("$WORK/greet") == "hello, world" ]] || die "greet printed something else than 'hello, world'"
echo '#include "quiz/options.hpp"' >"$WORK/header_only.cpp"
lines() { "$CXX" "${FLAGS[@]}" -I. -E "$@" | wc -l; }

cp "$BUILD/quiz" "$WORK/quiz-stripped"
strip "$WORK/quiz-stripped"

echo "commit $(git rev-parse --short HEAD 2>/dev/null || echo '?'); $("$CXX" --version | head -n 1); library $library"
echo
table_row() { printf '| %-52s | %12s |\n' "$1" "$2"; }
table_row "figure" "value"
echo "|------------------------------------------------------|-------------:|"
table_row "quiz Ir, no arguments (start-up)" "$ir0"
table_row "quiz Ir, $N x -numb=5" "$ir_options"
table_row "quiz Ir, $N x x (tail)" "$ir_tail"
table_row "quiz Ir per option argument" "$(per "$ir_options")"
table_row "quiz Ir per tail argument" "$(per "$ir_tail")"
table_row "greet, static stripped (bytes)" "$(stat -c %s "$WORK/greet")"
table_row "greet.cpp preprocessed lines (-E)" "$(lines examples/greet.cpp)"
table_row "greet.cpp preprocessed lines (-E -P)" "$(lines -P examples/greet.cpp)"
table_row "#include \"quiz/options.hpp\" alone, lines (-E)" "$(lines "$WORK/header_only.cpp")"
table_row "#include \"quiz/options.hpp\" alone, lines (-E -P)" "$(lines -P "$WORK/header_only.cpp")"
table_row "quiz, static stripped (bytes)" "$(stat -c %s "$WORK/quiz-stripped")"
