#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing pixmint need, when missing.
#
#     scripts/install-deps.sh [GROUP | PACKAGE]...   the groups build and test, and those named
#     scripts/install-deps.sh --list                 every group, its packages and who needs it
#
# This list is the one place that names them; the README points here. As root it runs apt-get
# itself (one update, then the packages), waiting for the package database while another apt or
# dpkg holds it; where sudo asks no password it runs sudo apt-get; otherwise it prints the command.
set -euo pipefail

groups=(build test fuzz web web-test)
declare -A packages_of=(
  [build]="build-essential cmake pkg-config libsdl2-dev libpng-dev libgif-dev libx11-dev"
  [test]="libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils x11-xkb-utils twm
          weston imagemagick python3 nasm lintian man-db"
  [fuzz]="clang libclang-rt-14-dev"
  [web]="emscripten terser"
  [web-test]="chromium firefox-esr python3-websocket"
)
declare -A needed_by=(
  [build]="the programs: make build, make run, make install, make deb (dpkg-dev, which make deb
           uses, comes with build-essential)"
  [test]="the tests and the real-window tests under Xvfb (make test), lintian (make deb); every
          make target installs the groups build and test"
  [fuzz]="the fuzz build: make build-fuzz, make fuzz-smoke, make fuzz-long, make test"
  [web]="the web page (terser makes its script small): make web, make serve-web, make test"
  [web-test]="the web page's tests in headless Chromium and Firefox ESR: make test, make bench-web"
)

if [ "${1:-}" = "--list" ]; then
  for group in "${groups[@]}"; do
    echo "$group: "${packages_of[$group]}
    echo "    for "${needed_by[$group]}
  done
  exit 0
fi

# How long apt waits for the lock of the package database that another apt or dpkg holds.
lock_timeout=${PIXMINT_APT_LOCK_TIMEOUT:-600}

wanted=(${packages_of[build]} ${packages_of[test]})
for word in "$@"; do
  if [ -n "${packages_of[$word]+set}" ]; then
    wanted+=(${packages_of[$word]})
  else
    wanted+=("$word")  # a package of its own
  fi
done
missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# apt-get install waits for the dpkg lock itself (DPkg::Lock::Timeout); apt-get update takes the
# lock of the package lists, which that option does not cover, so it is tried again until the
# lock is free or the time is up.
apt_update() {
  local deadline=$((SECONDS + lock_timeout)) errors
  while true; do
    if errors=$("$@" apt-get -o DPkg::Lock::Timeout="$lock_timeout" update -qq 2>&1 >/dev/null); then
      [ -n "$errors" ] && echo "$errors" >&2
      return 0
    fi
    if ! grep -q "Could not get lock" <<<"$errors" || [ $SECONDS -ge $deadline ]; then
      echo "$errors" >&2
      return 1
    fi
    echo "install-deps: waiting for the package lists, which another apt holds" >&2
    sleep 5
  done
}

apt_install() {
  "$@" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout="$lock_timeout" install -y -qq --no-install-recommends \
    "${missing[@]}"
}

if [ "$(id -u)" -eq 0 ]; then
  apt_update
  apt_install
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  apt_update sudo
  apt_install sudo
else
  echo "pixmint needs these Debian packages; install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
