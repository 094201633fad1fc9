#!/usr/bin/env bash
# Installs the Debian packages a task needs, and nothing when they are all present already.
#
#   bash tools/install-deps.sh [GROUP...] [-- PACKAGE...]
#
# Groups (default: test):
#   build        cmake, g++, make: enough to build and run the programs and the library
#   test         build, plus toml++ (quiz::config, configuration files), GoogleTest, ICU (a
#                test-only oracle), Python with the Unicode data (regenerating the
#                printable-character table) and pkg-config (the library consumer check,
#                .ci/consumer-check.sh)
#   reliability  test, plus clang with its sanitizer and fuzzer runtimes, and valgrind
#   format       clang-format
#   bench        build, plus Google Benchmark, valgrind, gnuplot and the peer option libraries
# Packages after "--" are installed as well. Runs apt-get as root, or through sudo otherwise.
set -euo pipefail

die() {
  echo "install-deps: $*" >&2
  exit 1
}

declare -A GROUP
GROUP[build]="cmake g++ make"
# pkgconf is the package that gives the pkg-config command on Debian 12; the shells, mandoc and
# groff check the completion scripts and the manual page.
GROUP[test]="${GROUP[build]} libtomlplusplus-dev libgtest-dev libicu-dev unicode-data python3 pkgconf bash-completion zsh fish mandoc groff-base"
GROUP[reliability]="${GROUP[test]} clang libclang-rt-14-dev valgrind"
GROUP[format]="clang-format"
GROUP[bench]="${GROUP[build]} libbenchmark-dev valgrind gnuplot-nox libgflags-dev libcli11-dev libcxxopts-dev libabsl-dev"

packages=()
groups=()
while (($# > 0)); do
  if [[ $1 == -- ]]; then
    shift
    packages+=("$@")
    break
  fi
  [[ -v GROUP[$1] ]] || die "unknown group '$1' (known: ${!GROUP[*]})"
  groups+=("$1")
  shift
done
((${#groups[@]} > 0 || ${#packages[@]} > 0)) || groups=(test)
for group in "${groups[@]}"; do
  read -ra members <<<"${GROUP[$group]}"
  packages+=("${members[@]}")
done

# dpkg also remembers removed packages, so the status is what tells "installed".
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
((${#missing[@]} > 0)) || exit 0

as_root=()
if ((EUID != 0)); then
  command -v sudo >/dev/null ||
    die "missing packages: ${missing[*]}; run this as root, or install them with apt-get as root"
  as_root=(sudo)
fi
echo "installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq </dev/null || die "apt-get update failed"
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" </dev/null || die "installing ${missing[*]} failed"
