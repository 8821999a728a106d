#!/usr/bin/env bash
# Makes the folder sprites/ at the top of the repository, where `make run` starts the editor,
# and gives it the data files that are missing there.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$top/sprites"
for file in scr13_3.bsv icons.bsv MAIN.PAL; do
  [ -e "$top/sprites/$file" ] || cp "$top/$build/data/$file" "$top/sprites/$file"
done
