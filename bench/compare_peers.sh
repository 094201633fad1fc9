#!/usr/bin/env bash
# Cost of quiz next to small C programs that bound it from below and do its job with
# getopt_long_only, and next to the same program written with four C++ option libraries
# (gflags, CLI11, Abseil flags, cxxopts). The C programs, all linked statically as quiz is:
#   exit     limit: main calls _exit(0); the C library's start-up and nothing else
#   read     limit: start-up, then every argument byte read once, then _exit(0)
#   stdio    same-output floor: quiz's report for the defaults with every argument as the
#            tail, written with stdio, no parsing
#   floor    report floor: the same, written by the peers' shared report code (also dynamic)
#   getopt   quiz's job with getopt_long_only and strtoll (also dynamic)
# Every program runs from a copy in one directory with an empty environment (stage_programs says
# why). Two kinds of argument vector: N tail arguments "xxxxxx", and N option arguments cycling
# through -word=x -numb=7 -fork. For each program and kind: the instructions of a whole run
# counted by callgrind at 0, 1, 100, 1k, 10k and 100k arguments, and the wall time and minor
# page faults at 1, 100, 1k, 10k and 100k arguments from interleaved rounds. Prints Markdown
# tables and draws the chart docs/peers-cost.svg (instructions and wall time against N,
# log-log). Checks first that every program prints what it should, so that the comparison is
# between programs doing the same job.
#
# Usage, from the repository root:   bench/compare_peers.sh [QUIZ]   (QUIZ: build/quiz)
# Environment (all optional):
#   WALL_PASSES     passes over every kind and size for wall time (6)
#   WALL_ROUNDS     rounds of runs of every program at each size in one pass (5)
#   WALL_BUDGET     seconds of runs at one size after which a slow program sits out the
#                   remaining rounds of the size, spread over the passes (15)
#   MAX_COUNTED_IR  a 100,000-argument count predicted above this many instructions is fitted
#                   from smaller counts instead of run: callgrind simulates some 5e7
#                   instructions a second, and a quadratic peer would need half an hour (1e10)
#   CHART           where the SVG goes (docs/peers-cost.svg); empty: no chart
#   CHART_PNG       where a PNG of the same chart goes, to look at it without an SVG viewer (none)
# Exits non-zero only if installing, building or measuring fails.
set -euo pipefail

readonly WALL_PASSES=${WALL_PASSES:-6}
readonly WALL_ROUNDS=${WALL_ROUNDS:-5}
readonly WALL_BUDGET=${WALL_BUDGET:-15}
readonly MAX_COUNTED_IR=${MAX_COUNTED_IR:-10000000000}
readonly CHART=${CHART-docs/peers-cost.svg}
readonly CHART_PNG=${CHART_PNG:-}
readonly PEERS_BUILD=build-peers
# The programs in table order, and the names shown.
readonly PROGRAMS=(quiz exit-static read-static stdio-static floor-static floor getopt-static
  getopt gflags cli11 absl cxxopts)
declare -rA TITLE=([quiz]="**quiz**"
  [exit-static]="limit: \`_exit(0)\` only"
  [read-static]="limit: read every argument byte"
  [stdio-static]="same-output floor (stdio)"
  [floor-static]="report floor (report.h)"
  [floor]="report floor (report.h), dynamic"
  [getopt-static]="getopt_long_only + strtoll"
  [getopt]="getopt_long_only + strtoll, dynamic"
  [gflags]="gflags" [cli11]="CLI11" [absl]="Abseil flags" [cxxopts]="cxxopts")
# What a program is expected to print: limits nothing, floors the defaults with every argument
# as the tail, the others the report quiz gives.
declare -rA KIND=([exit-static]=limit [read-static]=limit [stdio-static]=floor
  [floor-static]=floor [floor]=floor)
# The lines of the chart, and their names there.
readonly CHART_PROGRAMS=(quiz getopt-static getopt stdio-static read-static exit-static)
declare -rA CHART_TITLE=([quiz]="quiz" [getopt-static]="getopt_long_only, static"
  [getopt]="getopt_long_only, dynamic" [stdio-static]="same-output floor (stdio)"
  [read-static]="limit: read every argument byte" [exit-static]="limit: _exit(0) only")

readonly STYLES=(tail options)
declare -rA STYLE_TITLE=([tail]="tail arguments \`xxxxxx\`"
  [options]="option arguments \`-word=x -numb=7 -fork\` repeated")
# The sizes measured, for instructions (and at 0, which is the same for both kinds) and for
# wall time; the per-argument figures need 100, 1k, 10k and 100k.
readonly SIZES=(1 100 1000 10000 100000)
readonly CHECK_SIZES=(1 2 3 100 10000)

# Small argument vectors for the output check (split on spaces) and the report quiz gives.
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

# Every program runs from a copy in one directory, all made the same way, and with an empty
# environment. How a file came to be written changes what starting it costs: the same bytes of
# quiz, as the linker wrote them, took 8% more wall time at 100,000 option arguments than a copy
# of them, and the getopt program 2% more, so timing the programs where they were built measured
# that instead of the programs. The C library's start-up reads the environment
# (and getopt looks for a variable in it), so an empty one makes the counts the same for anyone
# who runs this.
stage_programs() {
  local key
  mkdir -p "$WORK/programs"
  for key in "${PROGRAMS[@]}"; do
    if [[ $key == quiz ]]; then
      cp "$QUIZ" "$WORK/programs/$key"
    else
      cp "$PEERS_BUILD/peer-$key" "$WORK/programs/$key"
    fi
  done
}

program_path() {
  echo "$WORK/programs/$1"
}

# make_args STYLE N: fills the global ARGS with N arguments of the kind STYLE.
make_args() {
  ARGS=()
  (($2 > 0)) || return 0
  case $1 in
    tail) readarray -t ARGS < <(yes xxxxxx | head -n "$2") ;;
    options) readarray -t ARGS < <(yes -- $'-word=x\n-numb=7\n-fork' | head -n "$2") ;;
    *) die "unknown kind of arguments: $1" ;;
  esac
}

# expected_output PROGRAM STYLE N: what the program must print for make_args STYLE N.
expected_output() {
  local kind=${KIND[$1]:-parser} word=foo numb=42 fork=false tail=""
  [[ $kind == limit ]] && return 0
  make_args "$2" "$3"
  if [[ $kind == floor || $2 == tail ]]; then
    local IFS=' '
    tail="${ARGS[*]}"
  else
    (($3 >= 1)) && word=x
    (($3 >= 2)) && numb=7
    (($3 >= 3)) && fork=true
  fi
  printf 'word: %s\nnumb: %s\nfork: %s\nsvar: bar\ntail: [%s]\n' "$word" "$numb" "$fork" "$tail"
}

# Instructions of one whole run of program $1 with make_args $2 $3; callgrind counts from the
# first instruction of the process (the dynamic loader's, if it has one), and its log's
# "Collected" line is the total.
count_ir() {
  local prog=$1 log="$WORK/callgrind.log"
  make_args "$2" "$3"
  env -i "$(command -v valgrind)" --tool=callgrind --callgrind-out-file="$WORK/callgrind.out" \
    --log-file="$log" "$prog" "${ARGS[@]}" >/dev/null 2>&1 || die "callgrind run of $prog with $3 $2 arguments failed"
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

# Prints nothing when program $1 prints the expected report for the small check vectors and
# for every size of CHECK_SIZES in both kinds, else what differs. A difference is noted, not
# fatal: a library may not allow the exact behaviour.
check_output() {
  local key=$1 prog i actual expected status got notes=() style n
  prog=$(program_path "$key")
  if [[ -z ${KIND[$key]:-} ]]; then
    for i in "${!CHECK_ARGS[@]}"; do
      status=0
      # shellcheck disable=SC2086 # the vectors are space-separated words on purpose
      actual=$("$prog" ${CHECK_ARGS[i]} 2>&1) || status=$?
      [[ $actual == "${CHECK_EXPECTED[i]}" && $status == 0 ]] && continue
      # Only the lines that differ, joined, so the note stays one line.
      got=$(diff <(echo "${CHECK_EXPECTED[i]}") <(echo "$actual") | sed -n 's/^> //p' | paste -sd '|' - | sed 's/|/; /g')
      ((status)) && got+="; exit status $status"
      notes+=("${CHECK_ARGS[i]:-no arguments} gives \`${got}\`")
    done
  fi
  for style in "${STYLES[@]}"; do
    for n in "${CHECK_SIZES[@]}"; do
      expected=$(expected_output "$key" "$style" "$n")
      make_args "$style" "$n"
      status=0
      actual=$("$prog" "${ARGS[@]}" 2>&1) || status=$?
      [[ $actual == "$expected" && $status == 0 ]] || notes+=("$n $style arguments: wrong output or exit status $status")
    done
  done
  local IFS='|'
  echo "${notes[*]}"
}

# "static" or "dynamic": whether the kernel starts the program through the dynamic loader.
linkage() {
  if readelf -l "$1" 2>/dev/null | grep -q INTERP; then echo dynamic; else echo static; fi
}

# Fills IR[key/style/n] for program key $1 at 0 and every size of SIZES. A program whose
# 100k count would exceed MAX_COUNTED_IR (judged from its 1k and 10k counts) gets a count at 20k
# instead and the quadratic through 0, 10k and 20k; the 1k count is not used for that because
# at 1k a library's copying can still run in another regime (for gflags, counting 100k showed
# that a fit through 0, 1k and 10k is 9% high, one through 0, 10k and 20k within 0.1%).
# COUNT_MINUTES then says what counting would have taken, at the pace of the 20k run.
measure_ir() {
  local key=$1 prog style n ir0 ir20k started
  prog=$(program_path "$key")
  echo "Counting instructions of $key" >&2
  ir0=$(count_ir "$prog" tail 0)
  for style in "${STYLES[@]}"; do
    IR[$key/$style/0]=$ir0
    for n in "${SIZES[@]}"; do
      if ((n == 100000)) && (($(fit_quadratic "$ir0" 1000 "${IR[$key/$style/1000]}" 10000 \
        "${IR[$key/$style/10000]}" 100000) > MAX_COUNTED_IR)); then
        started=$EPOCHREALTIME
        ir20k=$(count_ir "$prog" "$style" 20000)
        IR[$key/$style/$n]=$(fit_quadratic "$ir0" 10000 "${IR[$key/$style/10000]}" 20000 "$ir20k" 100000)
        FITTED[$key/$style]=1
        COUNT_MINUTES[$key/$style]=$(awk -v now="$EPOCHREALTIME" -v started="$started" \
          -v p="${IR[$key/$style/$n]}" -v i="$ir20k" 'BEGIN { printf "%.0f", (now - started) * p / i / 60 }')
        continue
      fi
      IR[$key/$style/$n]=$(count_ir "$prog" "$style" "$n")
    done
  done
}

# Fills WALL, RUNS, RATIO and FAULTS [key/style/n] for every program: the median seconds of a
# run, the number of runs, the median of the per-round ratios to quiz and the median minor page
# faults. Each of WALL_PASSES passes times every kind and size in turn, WALL_ROUNDS rounds of
# walltime each, so that the runs of every size are spread over the whole measurement and a
# change of the machine's load falls on all sizes alike. quiz goes first, as the reference.
measure_wall() {
  local key paths=() style n pass raw="$WORK/wall.raw" medians="$WORK/wall.medians" budget
  local id measure value count
  for key in "${PROGRAMS[@]}"; do
    paths+=("$(program_path "$key")")
  done
  budget=$(awk -v b="$WALL_BUDGET" -v p="$WALL_PASSES" 'BEGIN { print b / p }')
  : >"$raw"
  for ((pass = 1; pass <= WALL_PASSES; pass++)); do
    echo "Timing all programs, pass $pass of $WALL_PASSES" >&2
    for style in "${STYLES[@]}"; do
      for n in "${SIZES[@]}"; do
        make_args "$style" "$n"
        env -i "$PEERS_BUILD/walltime" "$WALL_ROUNDS" "$budget" "${paths[@]}" -- "${ARGS[@]}" |
          sed "s|^|$style/$n |" >>"$raw" || die "timing failed"
      done
    done
  done
  # walltime's rounds, "SECONDS FAULTS" per program after the style/n tag, become lines
  # "key/style/n MEASURE VALUE", sorted by value within each key and measure; the median is
  # then the middle of each group.
  awk -v keys="${PROGRAMS[*]}" '{
      count = split(keys, key, " ")
      for (i = 1; i <= count; ++i) {
        seconds = $(2 * i); faults = $(2 * i + 1)
        if (seconds == "-")
          continue
        id = key[i] "/" $1
        print id, "time", seconds; print id, "ratio", seconds / $2; print id, "faults", faults
      }
    }' "$raw" | sort -k1,1 -k2,2 -k3,3g | awk '
    # The median, the count and the quartiles (the middle half of the values lies between them).
    function flush() {
      if (n > 0) {
        q = int((n + 3) / 4)
        print id, measure, (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2), n, v[q], v[n + 1 - q]
      }
    }
    $1 != id || $2 != measure { flush(); id = $1; measure = $2; n = 0 }
    { v[++n] = $3 }
    END { flush() }' >"$medians" || die "summing up the timings failed"
  while read -r id measure value count low high; do
    case $measure in
      time) WALL[$id]=$value RUNS[$id]=$count ;;
      ratio) RATIO[$id]=$value RATIO_LOW[$id]=$low RATIO_HIGH[$id]=$high ;;
      faults) printf -v "FAULTS[$id]" '%.0f' "$value" ;;
    esac
  done <"$medians"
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

# Per-argument instructions of key/style: the slope between 10k and 100k arguments, where
# one-time costs of the first arguments (a buffer's first allocation, the first heap pages)
# are long paid and cancel out.
per_arg_ir() {
  awk -v a="${IR[$1/$2/100000]}" -v b="${IR[$1/$2/10000]}" 'BEGIN { printf "%.1f\n", (a - b) / 90000 }'
}

# Linearity of key/style: the slope between 10k and 100k over the slope between 100 and 1k.
# 1.00 for a linear cost; about 100 for a quadratic one, whose slope grows with N. n/a when
# the program does (next to) nothing per argument.
linearity() {
  awk -v a="${IR[$1/$2/100000]}" -v b="${IR[$1/$2/10000]}" -v c="${IR[$1/$2/1000]}" \
    -v d="${IR[$1/$2/100]}" 'BEGIN {
      small = (c - d) / 900
      if (small < 0.5) print "n/a"; else printf "%.2f\n", (a - b) / 90000 / small }'
}

milliseconds() {
  awk -v s="$1" 'BEGIN { printf "%.2f ms\n", s * 1000 }'
}

# The wall time of key/style/n, with the number of runs when a budget cut them short.
wall_cell() {
  local cell
  cell=$(milliseconds "${WALL[$1/$2/$3]}")
  ((RUNS[$1/$2/$3] < WALL_PASSES * WALL_ROUNDS)) && cell+=" (${RUNS[$1/$2/$3]} runs)"
  echo "$cell"
}

# The median per-round wall ratio to quiz of key/style/n, and the quartiles of those ratios.
wall_ratio() {
  awk -v r="${RATIO[$1/$2/$3]}" -v low="${RATIO_LOW[$1/$2/$3]}" -v high="${RATIO_HIGH[$1/$2/$3]}" \
    'BEGIN { printf "%.2f× (%.2f–%.2f)\n", r, low, high }'
}

# quiz's wall time over key's at style/n: the inverse of wall_ratio, quartiles included.
inverse_ratio() {
  awk -v r="${RATIO[$1/$2/$3]}" -v low="${RATIO_LOW[$1/$2/$3]}" -v high="${RATIO_HIGH[$1/$2/$3]}" \
    'BEGIN { printf "%.2f× (%.2f–%.2f)", 1 / r, 1 / high, 1 / low }'
}

name_cell() {
  local mark=""
  [[ -n ${NOTE[$1]} ]] && mark=" †"
  echo "${TITLE[$1]}$mark"
}

machine_line() {
  local cpu
  cpu=$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
  printf 'Machine: %s; nproc %s; Linux %s; %s; %s; %s\n' "$cpu" "$(nproc)" "$(uname -r)" \
    "$(cc --version | head -n1)" "$( (clang --version 2>/dev/null || echo 'no clang') | head -n1)" \
    "$(valgrind --version)"
}

print_startup_table() {
  local key
  echo "### Start-up"
  echo
  echo "| program | linked | Ir, no arguments | ÷ quiz | wall, 1 argument | ÷ quiz | minor faults |"
  echo "|---|---|--:|--:|--:|--:|--:|"
  for key in "${PROGRAMS[@]}"; do
    printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$(name_cell "$key")" \
      "$(linkage "$(program_path "$key")")" "$(group_digits "${IR[$key/tail/0]}")" \
      "$(ratio "${IR[$key/tail/0]}" "${IR[quiz/tail/0]}")" "$(wall_cell "$key" tail 1)" \
      "$(wall_ratio "$key" tail 1)" "${FAULTS[$key/tail/1]}"
  done
}

print_style_table() {
  local style=$1 key approx per_arg
  echo "### ${STYLE_TITLE[$style]^}"
  echo
  echo "| program | Ir per argument | ÷ quiz | linearity | wall, 100k arguments | ÷ quiz | minor faults, 100k |"
  echo "|---|--:|--:|--:|--:|--:|--:|"
  for key in "${PROGRAMS[@]}"; do
    approx=""
    [[ -n ${FITTED[$key/$style]:-} ]] && approx="≈"
    per_arg=$(per_arg_ir "$key" "$style")
    printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$(name_cell "$key")" \
      "$approx$(group_digits "$per_arg")" "$approx$(ratio "$per_arg" "$(per_arg_ir quiz "$style")")" \
      "$approx$(linearity "$key" "$style")" "$(wall_cell "$key" "$style" 100000)" \
      "$(wall_ratio "$key" "$style" 100000)" "$(group_digits "${FAULTS[$key/$style/100000]}")"
  done
}

# print_size_table TITLE LEAD_HEADER LEAD_CELL CELL: one row a program, one column each style and
# size. LEAD_CELL (a function of the key, or empty) fills a first column headed LEAD_HEADER; CELL
# (a function of key, style and size) fills the others.
print_size_table() {
  local title=$1 lead_header=$2 lead_cell=$3 cell=$4 key style n
  local header="| program |" rule="|---|" row
  if [[ -n $lead_cell ]]; then
    header+=" $lead_header |"
    rule+="--:|"
  fi
  for style in "${STYLES[@]}"; do
    for n in "${SIZES[@]}"; do
      header+=" $style, $(group_digits "$n") |"
      rule+="--:|"
    done
  done
  echo "### $title"
  echo
  echo "$header"
  echo "$rule"
  for key in "${PROGRAMS[@]}"; do
    row="| $(name_cell "$key") |"
    [[ -n $lead_cell ]] && row+=" $("$lead_cell" "$key") |"
    for style in "${STYLES[@]}"; do
      for n in "${SIZES[@]}"; do
        row+=" $("$cell" "$key" "$style" "$n") |"
      done
    done
    echo "$row"
  done
}

# Instructions of key with no arguments.
ir_at_zero() {
  group_digits "${IR[$1/tail/0]}"
}

# Instructions of key/style/n, marked when fitted rather than counted.
ir_cell() {
  [[ $3 == 100000 && -n ${FITTED[$1/$2]:-} ]] && printf '≈'
  group_digits "${IR[$1/$2/$3]}"
}

print_ir_table() {
  print_size_table "Instructions by number of arguments" 0 ir_at_zero ir_cell
}

print_wall_ratio_table() {
  print_size_table "Wall time ÷ quiz's by number of arguments" "" "" wall_ratio
}

print_notes() {
  local key style vectors=()
  for key in "${!CHECK_ARGS[@]}"; do
    if [[ -z ${CHECK_ARGS[key]} ]]; then vectors+=("no arguments"); else vectors+=("\`${CHECK_ARGS[key]}\`"); fi
  done
  echo
  echo "Ir: instructions of the whole process under callgrind, dynamic loader included." \
    "Ir per argument: (Ir at 100k − Ir at 10k) ÷ 90,000. Linearity: that slope ÷ the slope" \
    "between 100 and 1k arguments (1.00: linear; a quadratic cost gives about 100)." \
    "Wall: median of $((WALL_PASSES * WALL_ROUNDS)) runs from fork to exit, stdout on /dev/null," \
    "in rounds that run every program once in a new shuffled order, $WALL_ROUNDS rounds per size" \
    "in each of $WALL_PASSES passes over all sizes; ÷ quiz is the median of the per-round ratios, with their quartiles in brackets." \
    "Minor faults: median ru_minflt from wait4. Peers: -O2, libraries as Debian ships them." \
    "Every program runs from a copy in one directory, made the same way, with an empty" \
    "environment."
  echo "Libraries: $(dpkg-query -W -f '${Package} ${Version}; ' libgflags-dev libcli11-dev libcxxopts-dev libabsl-dev | sed 's/; $//')."
  echo "The floors parse nothing: with option arguments they print them all as the tail, so" \
    "their output there is longer than quiz's. The limits print nothing."
  for style in "${STYLES[@]}"; do
    echo "quiz ÷ same-output floor, wall at 100k ${STYLE_TITLE[$style]}:" \
      "$(inverse_ratio stdio-static "$style" 100000);" \
      "÷ static getopt_long_only: $(inverse_ratio getopt-static "$style" 100000)."
  done
  echo "Output checked against the expected report for $(join_by ', ' "${vectors[@]}")" \
    "(programs that parse), and for $(join_by ', ' "${CHECK_SIZES[@]}") arguments of both kinds."
  for key in "${PROGRAMS[@]}"; do
    for style in "${STYLES[@]}"; do
      [[ -n ${FITTED[$key/$style]:-} ]] && echo "≈ ${TITLE[$key]}, $style: Ir with 100k arguments" \
        "is the quadratic through its counts at 0, 10k and 20k" \
        "($(group_digits "${IR[$key/$style/100000]}")), not counted: callgrind would take about" \
        "${COUNT_MINUTES[$key/$style]} min for it (MAX_COUNTED_IR=$MAX_COUNTED_IR)."
    done
  done
  for key in "${PROGRAMS[@]}"; do
    [[ -n ${NOTE[$key]} ]] && echo "† ${TITLE[$key]} differs from the expected output: ${NOTE[$key]//|/; }"
  done
  return 0
}

# decade_range COLUMN FILE...: "[10^a:10^b]", the whole decades around the values in columns
# COLUMN, COLUMN+2, ... of the chart data files.
decade_range() {
  local column=$1
  shift
  awk -v first="$column" '
    { for (i = first; i <= NF; i += 2) { if (lo == "" || $i < lo) lo = $i; if ($i > hi) hi = $i } }
    END {
      a = int(log(lo) / log(10) + 100) - 100; b = -(int(-log(hi) / log(10) + 100) - 100)
      printf "[1e%d:1e%d]\n", a, b
    }' "$@"
}

# draw_chart TERMINAL FILE: instructions (top) and wall time (bottom) against the number of
# arguments, log-log, one column per kind of argument, both columns on the same scales.
draw_chart() {
  local terminal=$1 file=$2 style key n data line plots column color dash i
  local -a colors=("#1f4e9c" "#c0392b" "#e67e22" "#2e8b57" "#7f7f7f" "#000000")
  local -a dashes=(1 1 2 1 3 4)
  for style in "${STYLES[@]}"; do
    data="$WORK/chart-$style.dat"
    for n in "${SIZES[@]}"; do
      line="$n"
      for key in "${CHART_PROGRAMS[@]}"; do
        line+=" ${IR[$key/$style/$n]} $(awk -v s="${WALL[$key/$style/$n]}" 'BEGIN { print s * 1000 }')"
      done
      echo "$line"
    done >"$data"
  done
  mkdir -p "$(dirname "$file")"
  {
    echo "set terminal $terminal"
    echo "set output '$file'"
    echo 'set multiplot layout 2,2 title "Cost of one run against the number of arguments (log–log)" font "sans,16"'
    echo 'set logscale xy; set grid xtics ytics lc "#d0d0d0"; set key top left Left reverse box opaque spacing 1.3'
    echo 'set format x "10^{%T}"; set xrange [0.7:150000]; set xlabel "arguments"'
    echo 'set lmargin 12'
    for metric in instructions wall; do
      for style in "${STYLES[@]}"; do
        if [[ $metric == instructions ]]; then
          echo 'set ylabel "instructions (callgrind, whole process)"; set format y "10^{%T}"'
          column=2
        else
          echo 'set ylabel "wall time, ms (median)"; set format y "%g"'
          column=3
        fi
        echo "set yrange $(decade_range "$column" "$WORK"/chart-*.dat)"
        if [[ $style == tail ]]; then
          echo 'set title "tail arguments \"xxxxxx\""'
        else
          echo 'set title "option arguments \"-word=x -numb=7 -fork\" repeated"'
        fi
        plots=()
        for i in "${!CHART_PROGRAMS[@]}"; do
          key=${CHART_PROGRAMS[i]}
          color=${colors[i]}
          dash=${dashes[i]}
          plots+=("'$WORK/chart-$style.dat' using 1:$((column + 2 * i)) with linespoints lw $([[ $key == quiz ]] && echo 3 || echo 1.5) dt $dash pt 7 ps 0.6 lc rgb '$color' title '${CHART_TITLE[$key]}' noenhanced")
        done
        echo "plot $(join_by ', ' "${plots[@]}")"
        # Only the first panel carries the legend.
        echo 'unset key'
      done
    done
    echo 'unset multiplot'
  } >"$WORK/chart.gp"
  gnuplot "$WORK/chart.gp" || die "gnuplot failed"
  echo "Chart: $file" >&2
}

main() {
  QUIZ=${1:-build/quiz}
  [[ -x $QUIZ && -f $QUIZ ]] || die "no quiz program at $QUIZ (build it with: cmake -S . -B build && cmake --build build -j)"
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  declare -gA IR FITTED COUNT_MINUTES WALL RUNS RATIO RATIO_LOW RATIO_HIGH FAULTS NOTE
  bash tools/install-deps.sh bench || die "installing the benchmark tools failed"
  build_peers
  stage_programs
  local key style started=$SECONDS
  for key in "${PROGRAMS[@]}"; do
    echo "Checking the output of $key" >&2
    NOTE[$key]=$(check_output "$key")
  done
  for key in "${PROGRAMS[@]}"; do
    measure_ir "$key"
  done
  measure_wall
  machine_line
  echo
  print_startup_table
  for style in "${STYLES[@]}"; do
    echo
    print_style_table "$style"
  done
  echo
  print_ir_table
  echo
  print_wall_ratio_table
  print_notes
  [[ -z $CHART ]] || draw_chart 'svg size 1200,900 dynamic font "sans,13" background "white"' "$CHART"
  [[ -z $CHART_PNG ]] || draw_chart 'pngcairo size 1200,900 font "sans,11" background "white"' "$CHART_PNG"
  echo "Took $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s" >&2
}

# Run, unless sourced for its functions.
[[ ${BASH_SOURCE[0]} != "$0" ]] || main "$@"
