#!/usr/bin/env bash
# Cost of quiz next to the same small program written with C's getopt_long_only and with four
# C++ option libraries (gflags, CLI11, Abseil flags, cxxopts), plus a floor that parses
# nothing. For each program: the instructions of one whole run counted by callgrind (dynamic
# loader included) with 0, 1,000 and 100,000 positional arguments, and the median wall time
# with 100,000. Prints one Markdown table, and checks first that every peer prints what quiz
# should, so that the comparison is between programs doing the same job.
#
# Usage, from the repository root:   bench/compare_peers.sh [QUIZ]   (QUIZ: build/quiz)
# Environment (all optional):
#   WALL_RUNS       runs whose median is the wall time (21)
#   WALL_BUDGET     seconds of runs after which a slow program stops early, at >= 3 runs (15)
#   MAX_COUNTED_IR  a 100,000-argument count predicted above this many instructions is fitted
#                   from smaller counts instead of run: callgrind simulates some 5e7
#                   instructions a second, and a quadratic peer would need half an hour (1e10)
# Exits non-zero only if installing, building or measuring fails.
set -euo pipefail

readonly WALL_RUNS=${WALL_RUNS:-21}
readonly WALL_BUDGET=${WALL_BUDGET:-15}
readonly MAX_COUNTED_IR=${MAX_COUNTED_IR:-10000000000}
readonly PEERS_BUILD=build-peers
# The programs in table order: key, then the name shown.
readonly PROGRAMS=(quiz floor-static floor getopt gflags cli11 absl cxxopts)
declare -rA TITLE=([quiz]="quiz" [floor-static]="floor (C, no parsing, static)"
  [floor]="floor (C, no parsing)" [getopt]="getopt_long_only (C)" [gflags]="gflags"
  [cli11]="CLI11" [absl]="Abseil flags" [cxxopts]="cxxopts")

# Argument vectors for the output check (split on spaces) and the report quiz gives for each.
readonly CHECK_ARGS=("" "-word hello -numb=7 -fork x y" "x -fork")
readonly CHECK_EXPECTED=(
  $'word: foo\nnumb: 42\nfork: false\nsvar: bar\ntail: []'
  $'word: hello\nnumb: 7\nfork: true\nsvar: bar\ntail: [x y]'
  $'word: foo\nnumb: 42\nfork: false\nsvar: bar\ntail: [x -fork]'
)

die() {
  echo "compare_peers: $*" >&2
  exit 1
}

build_peers() {
  local log="$WORK/build.log"
  if ! { cmake -S bench/peers -B "$PEERS_BUILD" && cmake --build "$PEERS_BUILD" -j; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    die "building the peers failed"
  fi
}

program_path() {
  if [[ $1 == quiz ]]; then echo "$QUIZ"; else echo "$PEERS_BUILD/peer-$1"; fi
}

# Fills the global ARGS with $1 copies of "x".
make_args() {
  ARGS=()
  (($1 > 0)) && readarray -t ARGS < <(yes x | head -n "$1")
  return 0
}

# Instructions of one whole run of program $1 with $2 arguments; callgrind counts from the
# first instruction of the dynamic loader, and its log's "Collected" line is the total.
count_ir() {
  local prog=$1 log="$WORK/callgrind.log"
  make_args "$2"
  valgrind --tool=callgrind --callgrind-out-file="$WORK/callgrind.out" --log-file="$log" \
    "$prog" "${ARGS[@]}" >/dev/null 2>&1 || die "callgrind run of $prog with $2 arguments failed"
  grep -o 'Collected : [0-9]*' "$log" | grep -o '[0-9]*$' || die "no instruction count for $prog"
}

# fit_quadratic Y0 N1 Y1 N2 Y2 N: the value at N of a + b*n + c*n^2 through (0, Y0), (N1, Y1)
# and (N2, Y2).
fit_quadratic() {
  awk -v y0="$1" -v n1="$2" -v y1="$3" -v n2="$4" -v y2="$5" -v n="$6" 'BEGIN {
    d1 = y1 - y0; d2 = y2 - y0
    c = (d2 * n1 - d1 * n2) / (n1 * n2 * (n2 - n1)); b = (d1 - c * n1 * n1) / n1
    printf "%.0f\n", y0 + b * n + c * n * n }'
}

# Fills WALL and RUNS for every program: the median seconds of a run with 100,000 arguments,
# stdout on /dev/null, and the number of runs. walltime interleaves the programs' runs.
measure_wall() {
  local key paths=() timings
  for key in "${PROGRAMS[@]}"; do
    paths+=("$(program_path "$key")")
  done
  echo "Timing all programs" >&2
  make_args 100000
  timings=$("$PEERS_BUILD/walltime" "$WALL_RUNS" "$WALL_BUDGET" "${paths[@]}" -- "${ARGS[@]}") ||
    die "timing failed"
  for key in "${PROGRAMS[@]}"; do
    read -r "WALL[$key]" "RUNS[$key]"
  done <<<"$timings"
}

# Prints nothing when program $1 gives the expected report for the first $2 check vectors,
# else what differs. A difference is noted, not fatal: a library may not allow the exact
# behaviour.
check_output() {
  local prog=$1 i actual status got notes=()
  for ((i = 0; i < $2; i++)); do
    status=0
    # shellcheck disable=SC2086 # the vectors are space-separated words on purpose
    actual=$("$prog" ${CHECK_ARGS[i]} 2>&1) || status=$?
    [[ $actual == "${CHECK_EXPECTED[i]}" && $status == 0 ]] && continue
    # Only the lines that differ, joined, so the note stays one line.
    got=$(diff <(echo "${CHECK_EXPECTED[i]}") <(echo "$actual") | sed -n 's/^> //p' | paste -sd '|' - | sed 's/|/; /g')
    ((status)) && got+="; exit status $status"
    notes+=("${CHECK_ARGS[i]:-no arguments} gives \`${got}\`")
  done
  local IFS='|'
  echo "${notes[*]}"
}

# "static" or "dynamic": whether the kernel starts the program through the dynamic loader.
linkage() {
  if readelf -l "$1" 2>/dev/null | grep -q INTERP; then echo dynamic; else echo static; fi
}

# Fills NOTE, IR0, IR1K, IR100K and FITTED for program key $1. A program whose 100k count
# would exceed MAX_COUNTED_IR (judged from its 1k and 10k counts) gets a count at 20k instead
# and the quadratic through 0, 10k and 20k; the 1k count is not used for that because at 1k a
# library's copying can still run in another regime (for gflags, counting 100k showed that a fit
# through 0, 1k and 10k is 9% high, one through 0, 10k and 20k within 0.1%). COUNT_MINUTES then
# says what counting would have taken, at the pace of the 20k run.
measure_output_and_ir() {
  local key=$1 prog ir10k ir20k started
  prog=$(program_path "$key")
  echo "Counting instructions of ${TITLE[$key]}" >&2
  # The floors parse nothing, so only the vector without options can match.
  local vectors=${#CHECK_ARGS[@]}
  [[ $key == floor* ]] && vectors=1
  NOTE[$key]=$(check_output "$prog" "$vectors")
  IR0[$key]=$(count_ir "$prog" 0)
  IR1K[$key]=$(count_ir "$prog" 1000)
  ir10k=$(count_ir "$prog" 10000)
  FITTED[$key]=0
  if (($(fit_quadratic "${IR0[$key]}" 1000 "${IR1K[$key]}" 10000 "$ir10k" 100000) <= MAX_COUNTED_IR)); then
    IR100K[$key]=$(count_ir "$prog" 100000)
    return
  fi
  started=$EPOCHREALTIME
  ir20k=$(count_ir "$prog" 20000)
  IR100K[$key]=$(fit_quadratic "${IR0[$key]}" 10000 "$ir10k" 20000 "$ir20k" 100000)
  FITTED[$key]=1
  COUNT_MINUTES[$key]=$(awk -v now="$EPOCHREALTIME" -v started="$started" -v p="${IR100K[$key]}" \
    -v i="$ir20k" 'BEGIN { printf "%.0f", (now - started) * p / i / 60 }')
}

# join_by SEPARATOR WORD...: the words with the separator between them, or "none".
join_by() {
  local separator=$1 out
  shift
  (($# == 0)) && { echo none; return; }
  printf -v out "%s$separator" "$@"
  echo "${out%"$separator"}"
}

group_digits() {
  sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|[,.]\)/\1,\2\3/' -e 'ta' <<<"$1"
}

# Prints $1 / $2 with two decimals and a times sign, or n/a when $2 is zero.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "n/a"; else printf "%.2f×\n", a / b }'
}

machine_line() {
  local cpu
  cpu=$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
  printf 'Machine: %s; nproc %s; Linux %s; %s; %s; %s\n' "$cpu" "$(nproc)" "$(uname -r)" \
    "$(cc --version | head -n1)" "$( (clang --version 2>/dev/null || echo 'no clang') | head -n1)" \
    "$(valgrind --version)"
}

print_table() {
  local q=quiz key per_arg per_arg_q lin wall runs mark ir100k approx
  per_arg_q=$(awk -v a="${IR100K[$q]}" -v b="${IR0[$q]}" 'BEGIN { print (a - b) / 1e5 }')
  machine_line
  echo
  echo "| program | Ir, no arguments | Ir per extra argument | linearity 100k/(100×1k) | 100k arguments, median wall | Ir at 0 args ÷ quiz | per arg ÷ quiz | wall ÷ quiz |"
  echo "|---|--:|--:|--:|--:|--:|--:|--:|"
  for key in "${PROGRAMS[@]}"; do
    ir100k=${IR100K[$key]}
    per_arg=$(awk -v a="$ir100k" -v b="${IR0[$key]}" 'BEGIN { printf "%.1f", (a - b) / 1e5 }')
    lin=$(awk -v a="$ir100k" -v b="${IR0[$key]}" -v c="${IR1K[$key]}" \
      'BEGIN { if (c == b) print "n/a"; else printf "%.2f", (a - b) / (100 * (c - b)) }')
    wall=$(awk -v s="${WALL[$key]}" 'BEGIN { printf "%.2f ms", s * 1000 }')
    runs=${RUNS[$key]}
    ((runs < WALL_RUNS)) && wall+=" (${runs} runs)"
    mark=""
    [[ -n ${NOTE[$key]} ]] && mark=" †"
    approx=""
    ((FITTED[$key])) && approx="≈"
    printf '| %s%s | %s | %s | %s | %s | %s | %s | %s |\n' "${TITLE[$key]}" "$mark" \
      "$(group_digits "${IR0[$key]}")" "$approx$(group_digits "$per_arg")" "$approx$lin" "$wall" \
      "$(ratio "${IR0[$key]}" "${IR0[$q]}")" \
      "$approx$(ratio "$(awk -v a="$ir100k" -v b="${IR0[$key]}" 'BEGIN { print (a - b) / 1e5 }')" "$per_arg_q")" \
      "$(ratio "${WALL[$key]}" "${WALL[$q]}")"
  done
  print_notes
}

print_notes() {
  local key vectors=() static=() dynamic=()
  for key in "${!CHECK_ARGS[@]}"; do
    if [[ -z ${CHECK_ARGS[key]} ]]; then vectors+=("no arguments"); else vectors+=("\`${CHECK_ARGS[key]}\`"); fi
  done
  for key in "${PROGRAMS[@]}"; do
    if [[ $(linkage "$(program_path "$key")") == static ]]; then
      static+=("${TITLE[$key]}")
    else
      dynamic+=("${TITLE[$key]}")
    fi
  done
  echo
  echo "Ir: instructions of the whole process under callgrind, dynamic loader included." \
    "Wall: median of up to $WALL_RUNS runs from fork to exit, stdout on /dev/null, the programs" \
    "taking turns. All arguments are \`x\`. Peers: -O2, libraries as Debian ships them."
  echo "Libraries: $(dpkg-query -W -f '${Package} ${Version}; ' libgflags-dev libcli11-dev libcxxopts-dev libabsl-dev | sed 's/; $//')."
  echo "Linked statically: $(join_by '; ' "${static[@]}"). Dynamically: $(join_by '; ' "${dynamic[@]}")."
  echo "Output checked against quiz's expected report for $(join_by ', ' "${vectors[@]}")" \
    "(the floors, which parse nothing, for the first only)."
  for key in "${PROGRAMS[@]}"; do
    ((FITTED[$key])) && echo "≈ ${TITLE[$key]}: Ir with 100k arguments is the quadratic" \
      "through its counts at 0, 10k and 20k ($(group_digits "${IR100K[$key]}")), not counted:" \
      "callgrind would take about ${COUNT_MINUTES[$key]} min for it (MAX_COUNTED_IR=$MAX_COUNTED_IR)."
  done
  for key in "${PROGRAMS[@]}"; do
    [[ -n ${NOTE[$key]} ]] && echo "† ${TITLE[$key]} differs from quiz's expected output: ${NOTE[$key]//|/; }"
  done
  return 0
}

main() {
  QUIZ=${1:-build/quiz}
  [[ -x $QUIZ && -f $QUIZ ]] || die "no quiz program at $QUIZ (build it with: cmake -S . -B build && cmake --build build -j)"
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  declare -gA IR0 IR1K IR100K FITTED COUNT_MINUTES WALL RUNS NOTE
  bash tools/install-deps.sh bench || die "installing the benchmark tools failed"
  build_peers
  local key
  for key in "${PROGRAMS[@]}"; do
    measure_output_and_ir "$key"
  done
  measure_wall
  print_table
}

main "$@"
