#!/usr/bin/env bash
# Builds the small consumer project in tests/consumer against the option library three ways:
# through the installed CMake package, with add_subdirectory, and with plain compiler commands
# and pkg-config against the installed prefix. Each build runs its program and compares what it
# prints. The consumer's own code is compiled with strict warnings while the library's headers
# are reached through -I, as add_subdirectory, FetchContent and pkg-config users reach them;
# the add_subdirectory build compiles the library and the consumer without exceptions. Fails if
# the install rules, the pkg-config file, the public headers or the exported target break.
# The configuration-file unit, quiz::config, is built, installed and used the same three ways, and
# greet, which does not use it, must link none of it nor toml++.
# Needs cmake, make, g++, pkg-config and toml++; also compiles with clang++ when it is there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# What a careful user compiles with; the public headers must stay clean under it.
readonly STRICT_WARNINGS=(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror)
# The same warnings for the consumer's CMake builds, as a CMake list.
consumer_warnings=$(
  IFS=';'
  echo "${STRICT_WARNINGS[*]}"
)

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
  # A program that reads no configuration file links no part of it.
  local symbols
  symbols=$(nm -C "$greet" "$(dirname "$greet")/libgreeter.so")
  [[ $symbols != *toml::* && $symbols != *quiz::readConfig* ]] ||
    fail "$greet links the configuration-file unit"
  echo "ok: $greet"
}

check_configured() {
  local configured=$1
  printf 'times = 3\nname = "you"\n' >"$scratch/good.toml"
  printf 'nme = "you"\n' >"$scratch/bad.toml"
  printf 'times =' >"$scratch/broken.toml"
  expect 0 $'# who to greet\nname = "you"\n\n# how often\ntimes = 3\n' '' "$configured" "$scratch/good.toml"
  expect 2 '' "$scratch/bad.toml:1:1: unknown key nme; did you mean name?"$'\n' "$configured" "$scratch/bad.toml"
  expect 2 '' "$scratch/broken.toml:1:8: Error while parsing key-value pair: encountered end-of-file"$'\n' \
    "$configured" "$scratch/broken.toml"
  echo "ok: $configured"
}

step "install after building only quiz, as the README's run command does"
cmake -S . -B "$scratch/build" -DQUIZ_BUILD_TESTS=OFF -DQUIZ_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$scratch/build" -j --target quiz >/dev/null
cmake --install "$scratch/build" --prefix "$scratch/prefix-quiz" >"$scratch/install-log"
[[ -x $scratch/prefix-quiz/bin/quiz ]] || fail "quiz was built but not installed"
[[ ! -e $scratch/prefix-quiz/bin/inheritance ]] || fail "inheritance installed without being built"
grep -q 'Not installing inheritance' "$scratch/install-log" ||
  fail "installing did not say that inheritance was left out"
[[ -f $scratch/prefix-quiz/lib/libquiz_options.a ]] || fail "the library was not installed"
grep -q 'Not installing quiz::config' "$scratch/install-log" ||
  fail "installing did not say that quiz::config was left out"
for left_out in lib/libquiz_config.a include/quiz/config.hpp lib/pkgconfig/quiz-config.pc \
  lib/cmake/quiz/quizConfigUnitTargets.cmake; do
  [[ ! -e $scratch/prefix-quiz/$left_out ]] || fail "$left_out installed though quiz::config was not built"
done

step "install everything into a scratch prefix"
cmake --build "$scratch/build" -j >/dev/null
cmake --install "$scratch/build" --prefix "$scratch/prefix" >/dev/null
readonly PUBLIC_HEADERS=(quiz/convert.hpp quiz/kinds.hpp quiz/options.hpp quiz/outcome.hpp quiz/output.hpp
  quiz/quote.hpp quiz/settings.hpp quiz/internal/arena.hpp quiz/internal/option_record.hpp
  quiz/internal/program_fault.hpp
  quiz/kinds/bounded_kind.hpp quiz/kinds/byte_size_kind.hpp quiz/kinds/callback_kind.hpp
  quiz/kinds/choice_kind.hpp quiz/kinds/chrono_duration_kind.hpp quiz/kinds/default_kind.hpp
  quiz/kinds/duration_kind.hpp quiz/kinds/float_kind.hpp quiz/kinds/integral_kind.hpp
  quiz/kinds/list_kind.hpp quiz/kinds/mapped_choice_kind.hpp quiz/kinds/path_kind.hpp
  quiz/kinds/unsigned_kind.hpp quiz/presentation/completion.hpp quiz/presentation/man_page.hpp
  quiz/config.hpp quiz/commands.hpp quiz/commands/command_completion.hpp
  quiz/commands/command_man_page.hpp)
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
cmake -S "$scratch/consumer" -B "$scratch/consumer-package" -DCMAKE_PREFIX_PATH="$scratch/prefix" \
  -DCONSUMER_WARNING_FLAGS="$consumer_warnings"
cmake --build "$scratch/consumer-package" -j
check_program "$scratch/consumer-package/greet"
check_configured "$scratch/consumer-package/configured"

step "consumer through add_subdirectory, the library and the consumer without exceptions"
cmake -S "$scratch/consumer" -B "$scratch/consumer-subdir" -DQUIZ_SOURCE_DIR="$root" \
  -DCONSUMER_WARNING_FLAGS="$consumer_warnings" \
  -DCMAKE_CXX_FLAGS=-fno-exceptions -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$scratch/consumer-subdir/CMakeCache.txt" &&
  fail "add_subdirectory forced the parent's build type"
# The strict warnings prove something only if the headers are not system headers here.
greeter_command=$(grep '"command":.*greeter\.cpp' "$scratch/consumer-subdir/compile_commands.json")
[[ $greeter_command == *"-I$root "* && $greeter_command != *-isystem* ]] ||
  fail "add_subdirectory does not reach the library's headers through -I: $greeter_command"
cmake --build "$scratch/consumer-subdir" -j
check_program "$scratch/consumer-subdir/greet"
check_configured "$scratch/consumer-subdir/configured"

step "consumer through pkg-config and plain compiler commands"
export PKG_CONFIG_PATH="$scratch/prefix/lib/pkgconfig"
version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$scratch/prefix/lib/cmake/quiz/quizConfigVersion.cmake")
[[ $(pkg-config --modversion quiz) == "$version" ]] ||
  fail "quiz.pc gives version $(pkg-config --modversion quiz), the CMake package $version"
[[ -f $(pkg-config --variable=libdir quiz)/libquiz_options.a ]] || fail "quiz.pc: libdir has no library"
[[ -f $(pkg-config --variable=includedir quiz)/quiz/options.hpp ]] || fail "quiz.pc: includedir has no headers"
read -ra quiz_cflags <<<"$(pkg-config --cflags quiz)"
read -ra quiz_libs <<<"$(pkg-config --libs quiz)"
[[ $(pkg-config --modversion quiz-config) == "$version" ]] || fail "quiz-config.pc gives another version"
read -ra config_cflags <<<"$(pkg-config --cflags quiz-config)"
read -ra config_libs <<<"$(pkg-config --libs quiz-config)"
compilers=(g++)
if command -v clang++ >/dev/null; then compilers+=(clang++); else echo "clang++ not found: g++ only"; fi
for cxx in "${compilers[@]}"; do
  out=$scratch/plain-$cxx
  mkdir "$out"
  flags=(-std=c++20 "${STRICT_WARNINGS[@]}")
  # Each public header on its own: it must compile without the others before it.
  for header in "${PUBLIC_HEADERS[@]}"; do
    printf '#include "%s"\n' "$header" |
      "$cxx" "${flags[@]}" "${quiz_cflags[@]}" -fsyntax-only -x c++ - || fail "$cxx: $header"
  done
  "$cxx" "${flags[@]}" -fPIC -shared -I"$scratch/consumer/include" "${quiz_cflags[@]}" \
    "$scratch/consumer/greeter.cpp" -o "$out/libgreeter.so" "${quiz_libs[@]}"
  "$cxx" "${flags[@]}" -I"$scratch/consumer/include" "$scratch/consumer/main.cpp" \
    -o "$out/greet" -L"$out" -lgreeter -Wl,-rpath,"$out"
  check_program "$out/greet"
  "$cxx" "${flags[@]}" "${config_cflags[@]}" "$scratch/consumer/configured.cpp" -o "$out/configured" \
    "${config_libs[@]}"
  check_configured "$out/configured"
done
