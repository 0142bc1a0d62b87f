#!/usr/bin/env bash
# scripts/run starts the program in the caller's folder, so relative names among
# its arguments mean what they mean to the caller. Run on a copy of the script
# in a stand-in tree whose setup, build and program only report.
set -euo pipefail
script=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/repo/scripts" "$tree/repo/build/default/src/gui" "$tree/bin" "$tree/caller"
cp "$script" "$tree/repo/scripts/run"
printf '#!/bin/sh\nexit 0\n' >"$tree/repo/scripts/setup"
printf '#!/bin/sh\nexit 0\n' >"$tree/bin/cmake"
printf '#!/bin/sh\necho "$PWD"\nfor a in "$@"; do echo "$a"; done\n' >"$tree/repo/build/default/src/gui/tolvane"
chmod +x "$tree/repo/scripts/run" "$tree/repo/scripts/setup" "$tree/bin/cmake" "$tree/repo/build/default/src/gui/tolvane"

got=$(cd "$tree/caller" && PATH="$tree/bin:$PATH" ../repo/scripts/run "walk 1.dat" --port 2=rel.link)
expected=$(printf '%s\n%s\n%s\n%s' "$tree/caller" "walk 1.dat" --port 2=rel.link)
if [ "$got" != "$expected" ]; then
  printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$got" >&2
  exit 1
fi
