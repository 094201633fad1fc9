#!/usr/bin/env bash
# How the option set scales to thousands of options, next to other libraries given the same
# names and arguments. Builds bench/scale_bench.cpp (Release) and the peers of bench/scale_peers/,
# runs them all in interleaved rounds, and prints Markdown tables of the medians:
#   - declaring, time per option, for each case of bench/scale_cases.hpp at 4 to 100,000 options
#   - scanning 1,000 "--name=v" arguments, time per argument, at 4 to 10,000 options
#   - both at 10,000 options next to getopt_long, cxxopts, gflags and Abseil flags
# with the goal beside them: at 10,000 options, declaring at most 200 ns per option and scanning
# at most 40 ns per argument (GOAL), whatever the names and the order of declaration.
#
# Usage, from the repository root:   bench/scale.sh
# Environment (all optional):
#   ROUNDS        rounds, each running every benchmark once; the tables show medians (3)
#   MIN_TIME      Google Benchmark's --benchmark_min_time, seconds per benchmark and round (0.5)
#   WARMUP        its --benchmark_min_warmup_time, seconds before that: the first run of a
#                 library in a process pays for growing the heap (0.1)
#   BUILD         build folder of the project (build-scale)
#   SCALE_PEERS_BUILD   build folder of bench/scale_peers (build-scale-peers)
# Exits non-zero if installing, building or running fails; a benchmark that reports an error (a
# wrong result, or quiz's first declaration pass over its time budget) shows in the tables.
set -euo pipefail

# group_digits and machine_line, as the comparison of whole runs prints them.
# shellcheck source=bench/compare_peers.sh
source "$(dirname "${BASH_SOURCE[0]}")/compare_peers.sh"

readonly ROUNDS=${ROUNDS:-3}
readonly MIN_TIME=${MIN_TIME:-0.5}
readonly WARMUP=${WARMUP:-0.1}
readonly BUILD=${BUILD:-build-scale}
readonly SCALE_PEERS_BUILD=${SCALE_PEERS_BUILD:-build-scale-peers}
# glibc's malloc gives the top of the heap back to the system once more than 128 KiB of it is
# free, and serves large blocks by mmap until a free raises its threshold. A benchmark that
# builds and destroys a set of thousands of options in every iteration then faults its memory in
# anew each time, or not, depending on what else lies on the heap (names short enough to live
# inside their strings leave the set's memory at the top; longer ones lie above it), and the
# figures of one family of names came out several times those of another. Every program runs
# with the heap kept, so that the figures are those of the work, in steady state.
readonly MALLOC_TUNABLES=glibc.malloc.trim_threshold=1073741824:glibc.malloc.mmap_threshold=33554432

# Nanoseconds per option declared, per argument scanned.
declare -rA GOAL=([declare]=200 [scan]=40)
readonly GOAL_SIZE=10000

# The cases in table order, as the benchmarks name them, and as the tables show them.
readonly CASES=(distinct_starts/shuffled shared_start/ascending shared_start/descending
  shared_start/shuffled long_prefix/shuffled)
declare -rA CASE_TITLE=(
  [distinct_starts/shuffled]="distinct 8-byte starts (\`kqwhzmbe_opt\`), shuffled"
  [shared_start/ascending]="sharing 12 bytes (\`long_option_00000\`), ascending"
  [shared_start/descending]="sharing 12 bytes (\`long_option_00000\`), descending"
  [shared_start/shuffled]="sharing 12 bytes (\`long_option_00000\`), shuffled"
  [long_prefix/shuffled]="sharing 33 bytes (\`database-replica-connection-pool-00000-timeout\`), shuffled")
readonly DECLARE_SIZES=(4 50 1000 10000 100000)
readonly SCAN_SIZES=(4 50 1000 10000)
# The columns of the comparison at GOAL_SIZE: library/operation.
readonly PEER_COLUMNS=(quiz/declare cxxopts/declare gflags/declare quiz/scan getopt_long/scan
  cxxopts/scan gflags/scan absl/scan)
declare -rA LIBRARY_TITLE=([quiz]="**quiz**" [getopt_long]="getopt_long" [cxxopts]="cxxopts"
  [gflags]="gflags" [absl]="Abseil flags")

die() {
  echo "scale: $*" >&2
  exit 1
}

# build LOG COMMAND...: runs the command with its output in LOG, shown only if it fails.
build() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    die "failed: $*"
  fi
}

build_all() {
  echo "Building" >&2
  build "$WORK/configure.log" cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DQUIZ_BUILD_BENCHMARKS=ON -DQUIZ_BUILD_TESTS=OFF -DQUIZ_BUILD_EXAMPLES=OFF
  build "$WORK/build.log" cmake --build "$BUILD" -j --target scale_bench
  build "$WORK/configure-peers.log" cmake -S bench/scale_peers -B "$SCALE_PEERS_BUILD"
  build "$WORK/build-peers.log" cmake --build "$SCALE_PEERS_BUILD" -j
}

# run_benchmark OUT PROGRAM [FILTER [WARMUP]]: the program's benchmarks (those matching FILTER)
# as JSON in OUT.
run_benchmark() {
  local out=$1 program=$2 filter=${3:-.} warmup=${4:-$WARMUP}
  GLIBC_TUNABLES=$MALLOC_TUNABLES "$program" --benchmark_filter="$filter" \
    --benchmark_min_time="$MIN_TIME" \
    --benchmark_min_warmup_time="$warmup" \
    --benchmark_out="$out" --benchmark_out_format=json >/dev/null ||
    die "$program --benchmark_filter=$filter failed"
}

# One round: every benchmark once. gflags cannot empty its registry, so each of its cases runs in
# a process of its own, without a warm-up, which would register the flags before the timed run.
run_round() {
  local round=$1 scaleCase
  echo "Round $round of $ROUNDS" >&2
  run_benchmark "$WORK/results/$round-quiz.json" "$BUILD/bench/scale_bench"
  run_benchmark "$WORK/results/$round-getopt.json" "$SCALE_PEERS_BUILD/scale-getopt"
  run_benchmark "$WORK/results/$round-cxxopts.json" "$SCALE_PEERS_BUILD/scale-cxxopts"
  for scaleCase in "${CASES[@]}"; do
    run_benchmark "$WORK/results/$round-gflags-${scaleCase//\//-}.json" "$SCALE_PEERS_BUILD/scale-gflags" \
      "^gflags/[a-z]+/$scaleCase/" 0
  done
  run_benchmark "$WORK/results/$round-absl.json" "$SCALE_PEERS_BUILD/scale-absl"
}

# Reads every round's results into MEDIAN[library/operation/case/N] (nanoseconds per option or
# per argument, the median over the rounds) and ERROR[...] (the message of a benchmark that
# reported one).
collect() {
  local name value
  while IFS=$'\t' read -r name value; do
    if [[ $value == error:* ]]; then
      ERROR[$name]=${value#error:}
    else
      MEDIAN[$name]=$value
    fi
  done < <(jq -rs '
    [.[].benchmarks[]
      | {name: (.run_name | gsub("/(iterations:[0-9]+|real_time)"; "")),
         error: (if .error_occurred then .error_message else null end),
         ns: ((.per_option // .per_argument // 0) * 1e9)}]
    | group_by(.name)[]
    | .[0].name as $name
    | (map(select(.error != null)) | .[0].error) as $error
    | if $error != null then "\($name)\terror:\($error)"
      else (map(.ns) | sort) as $ns | ($ns | length) as $n
        | "\($name)\t\(if $n % 2 == 1 then $ns[($n - 1) / 2] else ($ns[$n / 2 - 1] + $ns[$n / 2]) / 2 end)"
      end' "$WORK"/results/*.json)
}

# cell NAME: the median of benchmark NAME, its error shortened, or a dash if it did not run.
cell() {
  if [[ -n ${MEDIAN[$1]:-} ]]; then
    group_digits "$(printf '%.0f' "${MEDIAN[$1]}")"
  elif [[ ${ERROR[$1]:-} == "over budget:"* ]]; then
    # "over budget: 25600 of 100000 options declared in 3 s"
    local -a words
    read -ra words <<<"${ERROR[$1]}"
    echo "over budget ($(group_digits "${words[2]}") in ${words[8]} s)"
  elif [[ -n ${ERROR[$1]:-} ]]; then
    echo "error: ${ERROR[$1]}"
  else
    echo "—"
  fi
}

# within_goal NAME GOAL: whether benchmark NAME ran and its median is at most GOAL.
within_goal() {
  [[ -n ${MEDIAN[$1]:-} ]] && awk -v value="${MEDIAN[$1]}" -v goal="$2" 'BEGIN { exit !(value <= goal) }'
}

# print_size_table TITLE OPERATION GOAL SIZE...: one row per case, one column per size, and
# whether the case meets the goal at GOAL_SIZE.
print_size_table() {
  local title=$1 operation=$2 goal=$3 scaleCase n header="| names, order of declaration |" rule="|---|" row
  shift 3
  for n in "$@"; do
    header+=" N = $(group_digits "$n") |"
    rule+="--:|"
  done
  echo "### $title"
  echo
  echo "$header goal at $(group_digits "$GOAL_SIZE"): ≤ $goal |"
  echo "$rule:-:|"
  for scaleCase in "${CASES[@]}"; do
    row="| ${CASE_TITLE[$scaleCase]} |"
    for n in "$@"; do
      row+=" $(cell "quiz/$operation/$scaleCase/$n") |"
    done
    if within_goal "quiz/$operation/$scaleCase/$GOAL_SIZE" "$goal"; then row+=" met |"; else row+=" **not met** |"; fi
    echo "$row"
  done
}

# One row per case, one column per library and operation, with the goal in the header of quiz's.
print_peer_table() {
  local key library operation scaleCase header="| names, order of declaration |" rule="|---|" row
  for key in "${PEER_COLUMNS[@]}"; do
    library=${key%/*}
    operation=${key#*/}
    header+=" ${LIBRARY_TITLE[$library]} $operation"
    if [[ $library == quiz ]]; then
      header+=" (goal ≤ ${GOAL[$operation]})"
    fi
    header+=" |"
    rule+="--:|"
  done
  echo "### At N = $(group_digits "$GOAL_SIZE"), next to other libraries: ns per option declared, per argument scanned"
  echo
  echo "$header"
  echo "$rule"
  for scaleCase in "${CASES[@]}"; do
    row="| ${CASE_TITLE[$scaleCase]} |"
    for key in "${PEER_COLUMNS[@]}"; do
      row+=" $(cell "$key/$scaleCase/$GOAL_SIZE") |"
    done
    echo "$row"
  done
}

print_notes() {
  echo
  echo "Median of $ROUNDS rounds, each running every benchmark once (Google Benchmark," \
    "--benchmark_min_time=$MIN_TIME after a warm-up of $WARMUP s, wall time); ns per option declared, or per argument scanned." \
    "Declaring: a new set, N string options with a default and a usage text, the set destroyed." \
    "Scanning: 1,000 \`--name=v\` arguments naming options drawn at random across the set, the" \
    "same draw for every library. Every benchmark checks its result once before it is timed." \
    "glibc's malloc keeps the heap it grows (GLIBC_TUNABLES=$MALLOC_TUNABLES), so that" \
    "memory freed by one iteration serves the next whatever the names."
  if [[ " ${ERROR[*]} " == *" over budget:"* ]]; then
    echo "Over budget: quiz's first, untimed declaration pass gave up after 3 s, with that many" \
      "options declared; the case is not timed."
  fi
  echo "getopt_long has nothing to declare (a table in an array); it scans with \`+\`" \
    "(stops at the first non-option). cxxopts and gflags do work for every declared option in" \
    "each parse (defaults, validation), which their per-argument figures include. gflags" \
    "registers with its run-time FlagRegisterer, what DEFINE_string does at start-up; its" \
    "registry cannot be emptied, so each case runs in a process of its own and the" \
    "registration is timed once per round, without a warm-up, on fresh memory. Abseil's flags are static" \
    "(10,000 generated ABSL_FLAG definitions of one set of names), so it has no declaring and" \
    "one case."
  echo "Peers built at -O2, libraries as Debian ships them:" \
    "$(dpkg-query -W -f '${Package} ${Version}; ' libgflags-dev libcxxopts-dev libabsl-dev libbenchmark-dev libc6 | sed 's/; $//')."
}

main() {
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  declare -gA MEDIAN ERROR
  bash tools/install-deps.sh bench -- jq || die "installing the benchmark tools failed"
  build_all
  mkdir -p "$WORK/results"
  local round started=$SECONDS
  for ((round = 1; round <= ROUNDS; round++)); do
    run_round "$round"
  done
  collect
  machine_line
  echo "Code at $(git rev-parse --short HEAD)."
  echo
  print_size_table "Declaring, ns per option" declare "${GOAL[declare]}" "${DECLARE_SIZES[@]}"
  echo
  print_size_table "Scanning 1,000 arguments, ns per argument" scan "${GOAL[scan]}" "${SCAN_SIZES[@]}"
  echo
  print_peer_table
  print_notes
  echo "Took $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s" >&2
}

# Run, unless sourced for its functions.
[[ ${BASH_SOURCE[0]} != "$0" ]] || main "$@"
