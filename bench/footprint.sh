#!/usr/bin/env bash
# What a program pays for its option library: the time to compile a program against it and the
# bytes it adds to a static binary. The same small program (three options, a greeting, the
# arguments left over) is built three ways: with no option library (values fixed), with
# quiz::options (examples/greet.cpp, the README's program, against the prebuilt static library)
# and with CLI11 (Debian's libcli11-dev, header-only). A fourth program is the README's with one
# float option more (bench/footprint/greet_float.cpp): its size beyond the README's is what
# FloatKind adds. Compile time is the median wall time of compiling the one source file to an
# object, in interleaved rounds; size is the stripped, fully static binary, and "added" is its
# size beyond the program with no option library. Compile times depend on the machine and its
# load; the ratio to the program with no option library, from the same interleaved rounds, is
# the steadier figure.
#
# Usage, from the repository root:   bash bench/footprint.sh
# Environment (all optional):
#   CXX               the compiler (g++)
#   CXXFLAGS          flags for compiling and linking (-std=c++20 -O2)
#   FOOTPRINT_ROUNDS  rounds of compiling each program once, in turn (5)
# Prints a Markdown table. Exits non-zero if installing or building fails, or if a program does
# not print what the others print.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly CXX=${CXX:-g++}
read -ra FLAGS <<<"${CXXFLAGS:--std=c++20 -O2}"
readonly FLAGS
readonly ROUNDS=${FOOTPRINT_ROUNDS:-5}
readonly BUILD=build-footprint
readonly PROGRAMS=(plain quiz cli11 quiz_float)
declare -rA SOURCE=([plain]=bench/footprint/greet_plain.cpp [quiz]=examples/greet.cpp
  [cli11]=bench/footprint/greet_cli11.cpp [quiz_float]=bench/footprint/greet_float.cpp)
declare -rA TITLE=([plain]="no option library" [quiz]="**quiz::options**" [cli11]="CLI11"
  [quiz_float]="quiz::options, one float option")
readonly LIBRARY=$BUILD/library/targets/quiz/libquiz_options.a

bash tools/install-deps.sh build -- libcli11-dev binutils >&2

echo "building the option library (Release) in $BUILD/library" >&2
cmake -S . -B "$BUILD/library" -DQUIZ_BUILD_PROGRAMS=OFF -DQUIZ_BUILD_TESTS=OFF \
  -DQUIZ_BUILD_EXAMPLES=OFF -DQUIZ_INSTALL=OFF >/dev/null
cmake --build "$BUILD/library" -j --target quiz_options >/dev/null

# compile <program>: compiles its source to $BUILD/<program>.o and prints the seconds it took.
compile() {
  local start end
  start=$(date +%s%N)
  "$CXX" "${FLAGS[@]}" -I. -c "${SOURCE[$1]}" -o "$BUILD/$1.o"
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A times
for ((round = 1; round <= ROUNDS; ++round)); do
  echo "compiling, round $round of $ROUNDS" >&2
  for program in "${PROGRAMS[@]}"; do
    times[$program]+="$(compile "$program") "
  done
done

declare -A size
for program in "${PROGRAMS[@]}"; do
  libraries=()
  [[ $program == quiz* ]] && libraries=("$LIBRARY")
  "$CXX" "${FLAGS[@]}" -static "$BUILD/$program.o" "${libraries[@]}" -o "$BUILD/$program"
  strip "$BUILD/$program"
  size[$program]=$(stat -c %s "$BUILD/$program")
done

# The programs must do the same job before their costs are compared.
for program in "${PROGRAMS[@]}"; do
  output=$("$BUILD/$program")
  [[ $output == "hello, world" ]] || {
    echo "footprint: $program printed '$output'" >&2
    exit 1
  }
done

echo
echo "$("$CXX" --version | head -1), ${FLAGS[*]}; median of $ROUNDS compilations"
echo
echo "| program | compile | ÷ no library | static binary, stripped | added |"
echo "|---|--:|--:|--:|--:|"
declare -A seconds
for program in "${PROGRAMS[@]}"; do
  seconds[$program]=$(tr ' ' '\n' <<<"${times[$program]}" | grep . | median)
done
for program in "${PROGRAMS[@]}"; do
  added=$(((size[$program] - size[plain] + 512) / 1024))
  ratio=$(awk -v a="${seconds[$program]}" -v b="${seconds[plain]}" 'BEGIN { printf "%.2f", a / b }')
  printf '| %s | %.2f s | %s× | %d KiB | +%d KiB |\n' "${TITLE[$program]}" "${seconds[$program]}" \
    "$ratio" $(((size[$program] + 512) / 1024)) "$added"
done
echo
printf 'FloatKind adds %d bytes (%d KiB) to the static stripped program with quiz::options\n' \
  $((size[quiz_float] - size[quiz])) $(((size[quiz_float] - size[quiz] + 512) / 1024))
