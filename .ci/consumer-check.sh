#!/usr/bin/env bash
# Builds the small consumer project in tests/consumer against the option library twice: once
# through the installed CMake package, once with add_subdirectory. Each build runs its program
# and compares what it prints. Fails if the install rules, the public headers or the exported
# target break. Needs only cmake, make and g++.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
step() { printf '\n=== %s\n' "$*"; }
fail() {
  echo "consumer check: $*" >&2
  exit 1
}

# expect <status> <expected stdout> <expected stderr> <program> <args...>
expect() {
  local status=$1 out=$2 err=$3 actual=0
  shift 3
  "$@" >"$scratch/out" 2>"$scratch/err" || actual=$?
  ((actual == status)) || fail "$* exited with $actual, expected $status"
  diff -u <(printf '%s' "$out") "$scratch/out" || fail "$*: standard output differs"
  diff -u <(printf '%s' "$err") "$scratch/err" || fail "$*: standard error differs"
}

check_program() {
  local greet=$1
  expect 0 $'hello, world\n' '' "$greet"
  expect 0 $'HELLO, you\nHELLO, you\nand rest\n' '' "$greet" -loud -times=2 --name you rest
  expect 2 '' $'invalid value "2x" for flag -times: parse error
Usage of greet:
  -loud
    \tshout
  -name string
    \twho to greet (default "world")
  -times int
    \thow often (default 1)\n' "$greet" -times=2x
  echo "ok: $greet"
}

step "install the project into a scratch prefix"
cmake -S . -B "$scratch/build" -DQUIZ_BUILD_TESTS=OFF -DQUIZ_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$scratch/build" -j >/dev/null
cmake --install "$scratch/build" --prefix "$scratch/prefix" >/dev/null
readonly PUBLIC_HEADERS=(quiz/arena.hpp quiz/completion.hpp quiz/convert.hpp quiz/kinds.hpp quiz/man_page.hpp
  quiz/options.hpp quiz/output.hpp quiz/quote.hpp)
installed=$(cd "$scratch/prefix/include" && find . -type f | sed 's@^\./@@' | sort)
expected=$(printf '%s\n' "${PUBLIC_HEADERS[@]}" | sort)
[[ $installed == "$expected" ]] ||
  fail "installed headers differ from the public ones:"$'\n'"$(diff <(echo "$expected") <(echo "$installed"))"
for program in quiz inheritance; do
  [[ -x $scratch/prefix/bin/$program ]] || fail "program $program not installed"
done

step "consumer through find_package"
# A copy away from the source tree, so that nothing but the installed package can be found.
cp -R tests/consumer "$scratch/consumer"
cmake -S "$scratch/consumer" -B "$scratch/consumer-package" -DCMAKE_PREFIX_PATH="$scratch/prefix"
cmake --build "$scratch/consumer-package" -j
check_program "$scratch/consumer-package/greet"

step "consumer through add_subdirectory"
cmake -S "$scratch/consumer" -B "$scratch/consumer-subdir" -DQUIZ_SOURCE_DIR="$root"
grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$scratch/consumer-subdir/CMakeCache.txt" &&
  fail "add_subdirectory forced the parent's build type"
cmake --build "$scratch/consumer-subdir" -j
check_program "$scratch/consumer-subdir/greet"
