#!/usr/bin/env bash
# Reliability checks, each failing the run on any finding:
#   1. the whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   2. each libFuzzer target for a bounded time on a scratch copy of its seed corpus;
#   3. valgrind over quiz on its main paths and over inheritance, whose one deliberate leak is
#      suppressed;
#   4. quiz's end-to-end tests against a dynamically linked quiz without sanitizers: its start-up
#      differs from the static one's, and the address-space limits the out-of-memory tests set
#      are out of reach under AddressSanitizer.
# Meant for root on Debian 12 with no standard input; installs what it needs first.
# FUZZ_SECONDS (default 60) sets how long each fuzz target runs.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

readonly FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
readonly FUZZ_TARGETS=(fuzz_scan fuzz_integer fuzz_quote fuzz_kinds fuzz_config)
JOBS="$(nproc)"
readonly JOBS

step() { printf '\n=== %s\n' "$*"; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

step "dependencies"
bash tools/install-deps.sh reliability

# A sanitizer report always ends the process with a failing status, and leaks are reported.
# (The sanitize test preset sets the same for ctest; these cover the build's test discovery.)
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

step "sanitizers: the whole test suite under ASan and UBSan"
start=$SECONDS
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$JOBS"
ctest --preset sanitize -j "$JOBS"
echo "sanitizer suite: $((SECONDS - start)) s"

# Options per target: the scanner gets room for long arguments; dictionaries where they exist.
fuzz_options() {
  local target=$1
  local options=(-max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$scratch/$target/findings/")
  [[ -f fuzz/$target.dict ]] && options+=(-dict="fuzz/$target.dict")
  [[ $target == fuzz_scan ]] && options+=(-max_len=8192)
  printf '%s\n' "${options[@]}"
}

step "fuzzing: each target for $FUZZ_SECONDS s on a scratch copy of its seed corpus"
start=$SECONDS
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$JOBS"
declare -A pids
for target in "${FUZZ_TARGETS[@]}"; do
  mkdir -p "$scratch/$target/corpus" "$scratch/$target/findings"
  cp -R "fuzz/corpus/$target/." "$scratch/$target/corpus/"
  mapfile -t options < <(fuzz_options "$target")
  "build-fuzz/fuzz/$target" "${options[@]}" "$scratch/$target/corpus" \
    >"$scratch/$target/log" 2>&1 &
  pids[$target]=$!
done
fuzz_failed=0
for target in "${FUZZ_TARGETS[@]}"; do
  status=0
  wait "${pids[$target]}" || status=$?
  runs="$(grep -oP 'stat::number_of_executed_units: \K[0-9]+' "$scratch/$target/log" || echo '?')"
  corpus="$(find "$scratch/$target/corpus" -type f | wc -l)"
  findings="$(find "$scratch/$target/findings" -type f | wc -l)"
  echo "$target: status $status, $runs executions, corpus $corpus inputs, $findings findings"
  if ((status != 0 || findings != 0)); then
    fuzz_failed=1
    tail -n 80 "$scratch/$target/log"
    for finding in "$scratch/$target/findings"/*; do
      [[ -f $finding ]] && { echo "finding $(basename "$finding"):"; od -c "$finding" | head -n 20; }
    done
  fi
done
((fuzz_failed == 0)) || { echo "fuzzing found a failure"; exit 1; }
echo "fuzzing: $((SECONDS - start)) s"

step "valgrind: quiz on its main paths, inheritance with its deliberate leak suppressed"
start=$SECONDS
readonly SUPPRESSIONS=lifecycle/inheritance.supp
[[ -f $SUPPRESSIONS ]] || { echo "missing $SUPPRESSIONS"; exit 1; }
cmake --preset memcheck >/dev/null
cmake --build --preset memcheck -j "$JOBS"
readonly VALGRIND_FAILED=99
readonly VALGRIND=(valgrind -q --error-exitcode=$VALGRIND_FAILED --leak-check=full --show-leak-kinds=definite
  --errors-for-leak-kinds=definite --track-origins=yes)
memcheck_failed=0
# memcheck <expected status> <program and arguments...>: neither program exits with 99, so
# status 99 is always valgrind's own verdict.
memcheck() {
  local expected=$1 status=0
  shift
  "${VALGRIND[@]}" --log-file="$scratch/valgrind.log" "$@" >/dev/null 2>&1 || status=$?
  if ((status == expected)) && [[ ! -s $scratch/valgrind.log ]]; then
    echo "clean (status $status): $*"
  else
    memcheck_failed=1
    echo "FAILED (status $status, expected $expected): $*"
    cat "$scratch/valgrind.log"
  fi
}
quiz=build-memcheck/quiz
memcheck 0 "$quiz"
memcheck 0 "$quiz" -numb=-5 -fork --word hello -svar=x y z
memcheck 0 "$quiz" -h
memcheck 2 "$quiz" ---word
memcheck 2 "$quiz" -Word
memcheck 2 "$quiz" -fork=yes
memcheck 2 "$quiz" -numb
memcheck 2 "$quiz" -numb=abc
memcheck 0 --suppressions="$SUPPRESSIONS" build-memcheck/inheritance
# The never-freed circle must show up when valgrind is not told about it; if it does not,
# the leak check above proves nothing (as with a static binary, whose heap valgrind cannot see).
canary=0
"${VALGRIND[@]}" --log-file="$scratch/valgrind.log" build-memcheck/inheritance >/dev/null 2>&1 ||
  canary=$?
if ((canary == VALGRIND_FAILED)) && grep -q 'definitely lost' "$scratch/valgrind.log"; then
  echo "leak check is live: the unsuppressed circle is reported"
else
  memcheck_failed=1
  echo "FAILED: valgrind did not report the never-freed circle (status $canary)"
fi
((memcheck_failed == 0)) || { echo "valgrind found a failure"; exit 1; }
echo "valgrind: $((SECONDS - start)) s"

step "end to end: quiz linked dynamically, without sanitizers"
start=$SECONDS
cmake --preset dynamic >/dev/null
cmake --build --preset dynamic -j "$JOBS" --target quiz_program_test
build-dynamic/tests/quiz/quiz_program_test
echo "dynamic end to end: $((SECONDS - start)) s"
