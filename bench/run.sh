#!/usr/bin/env bash
# Benchmarks of the full-screen programs in a pseudo-terminal: figures to
# read beside their targets, never a pass or a fail.
#   bench/run.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bench/ptybench
if [ ! -x "$bench" ]; then
  echo "run.sh: $bench is not built (make build)" >&2
  exit 1
fi

# The console layer on the terminal device: its test page with a form-like
# panel filling the lower rows, echoing each key.
demo=$build/tests/e2e/console_demo
if [ -x "$demo" ]; then
  "$bench" --name "console demo --fill" --frame-text "Answer 12:" --key a --key b --quit q -- "$demo" --fill
  echo
fi

# For comparison: Debian's dialog with a form of 12 fields, typing into the
# first one.
if command -v dialog >/dev/null; then
  fields=()
  for i in $(seq 1 12); do fields+=("Field $i:" "$i" 2 "" "$i" 14 30 200); done
  "$bench" --name "dialog --form, 12 fields" --frame-text "Field 12:" --key a --key b --quit '\e' -- \
    dialog --form "A form to compare with" 0 0 0 "${fields[@]}"
fi
