#!/usr/bin/env bash
# Starts velmora with every terminal type terminfo lists (`toe -a`), each in
# an 80x25 pseudo-terminal, several at once, and reports each type's outcome:
# the title shown, or a refusal that names the cause and what to set instead
# (types that cannot place the cursor). A hang, a crash, a refusal of a type
# that can place the cursor, bytes written before a refusal or the bare
# "could not be set up" fail it. Each type waits at most 10 s for the title
# and 5 s for the end.
# Usage: scripts/terminfo-sweep.sh [build dir]   (default build; JOBS at once, 6)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${JOBS:-6}
[ -f "$build/build.ninja" ] || { echo "no build in $build: run make build first" >&2; exit 2; }
cmake --build "$build" -j "$jobs" --target velmora terminfo_sweep >/dev/null
report=$build/terminfo-sweep.txt
types=$(toe -a | awk -F'\t' '{ sub(/ +$/, "", $1); print $1 }' | sort -u)
printf '%s\n' "$types" |
  xargs -d '\n' -P "$jobs" -n 20 "$build/tests/e2e/terminfo_sweep" "$build/velmora" >"$report" || true
sort -o "$report" "$report"
echo "terminfo sweep: $(wc -l <"$report") of $(printf '%s\n' "$types" | wc -l) types, report in $report"
cut -f2 "$report" | sort | uniq -c
missing=$(comm -23 <(printf '%s\n' "$types") <(cut -f1 "$report" | sort -u))
faults=$(awk -F'\t' '$2 != "title" && $2 != "refused"' "$report")
[ -z "$missing" ] || { echo "no outcome for:" $missing >&2; exit 1; }
[ -z "$faults" ] || { echo "faults:" >&2; echo "$faults" >&2; exit 1; }
