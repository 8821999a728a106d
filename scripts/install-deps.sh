#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing pixmint need, when missing,
# and any packages named as arguments.
# As root it runs apt-get itself (one update, then the packages); otherwise it prints the command.
set -euo pipefail

packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libgif-dev libgtest-dev libgmock-dev
          libbenchmark-dev libx11-dev xvfb xdotool x11-utils x11-xkb-utils twm weston
          imagemagick python3 nasm lintian)
packages+=("$@")  # more packages that one make target needs (clang for the fuzz build)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "pixmint needs these Debian packages; install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
