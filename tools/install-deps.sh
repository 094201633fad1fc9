#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and nothing when they are all
# present already. Extra package names may be given as arguments.
set -euo pipefail

packages=(
  cmake g++ make           # the build
  libgtest-dev             # unit and end-to-end tests
  libicu-dev               # test-only oracle for the printable-character table
  unicode-data python3     # regenerating that table
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
