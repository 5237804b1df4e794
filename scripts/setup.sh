#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the program need.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ make pkg-config git lld
  clang  # the test build parses the tools with clang++ (cmake/ClangSyntaxCheck.cmake)
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libasound2-dev libegl-dev libgles-dev libgl1-mesa-dri libegl1-mesa libgles2-mesa
  liblzma-dev xz-utils libpng-dev zlib1g-dev libjansson-dev libtinyxml2-dev
  libcurl4-openssl-dev libssl-dev libfreetype-dev libjpeg62-turbo-dev
  fonts-liberation2 fonts-wqy-microhei fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
