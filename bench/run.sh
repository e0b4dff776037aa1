#!/usr/bin/env bash
# Benchmarks of the full-screen programs in a pseudo-terminal of 80x25
# (TERM=xterm-256color, LANG=C.UTF-8): velmora and, side by side in the same
# run, Debian's dialog --form. Figures to read beside their targets, never a
# pass or a fail.
#   bench/run.sh [BUILD_DIR]      (make bench builds first and runs this)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for tool in ptybench velmora_bench colour_pairs door_callers; do
  if [ ! -x "$build/bench/$tool" ]; then
    echo "run.sh: $build/bench/$tool is not built (make build)" >&2
    exit 1
  fi
done
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# The peer. As root the missing package is installed; otherwise its column
# stays empty and the line to run is printed.
if ! command -v dialog >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    scripts/install-deps.sh dialog
  else
    echo "run.sh: dialog is missing; install it with: sudo apt-get install dialog" >&2
  fi
fi

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Benchmarks of $(date -u +%F) on $(nproc) cores of ${cpu:-an unknown CPU}, Linux $(uname -r)"
echo

"$build/bench/colour_pairs"
echo

# Field 1 of velmora's form takes 25 characters and moves on by itself at the
# 25th: both programs get 24 characters, then 24 Backspaces, in turn.
letters=abcdefghijklmnopqrstuvwx
field_keys=()
for ((i = 0; i < ${#letters}; i++)); do field_keys+=(--key "${letters:i:1}"); done
for ((i = 0; i < ${#letters}; i++)); do field_keys+=(--key @backspace); done

"$build/bench/velmora_bench" --velmora "$build/velmora" --results "$results/velmora" \
  --fixture tests/fixtures/Smith.APP
echo

fields=()
for i in $(seq 1 12); do fields+=("Field $i:" "$i" 2 "" "$i" 14 30 200); done
if command -v dialog >/dev/null; then
  # 98 keys: 50 typed characters and 48 Backspaces, as velmora gets.
  "$build/bench/ptybench" --name "dialog --form, 12 fields" --results "$results/dialog" \
    --frame-text "Field 12:" "${field_keys[@]}" --keys 98 --quit '\e' -- \
    dialog --form "A form to compare with" 0 0 0 "${fields[@]}"
  echo
fi

# The console layer alone on the terminal device: its test page with a
# form-like panel, echoing each key.
demo=$build/tests/e2e/console_demo
if [ -x "$demo" ]; then
  "$build/bench/ptybench" --name "console demo --fill" --frame-text "Answer 12:" --key a --key b --quit q -- \
    "$demo" --fill
  echo
fi

# The first complete screen, in turns, 15 times each: the median goes to the
# table beside dialog's. A results file's "name value" lines get a prefix.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
value() { awk -v name="$2" '$1 == name { print $2 }' "$1"; }
prefixed() { sed "s/^/$2/" "$1"; }
if command -v dialog >/dev/null; then
  for ((run = 1; run <= 15; run++)); do
    "$build/bench/velmora_bench" --velmora "$build/velmora" --title-only --results "$results/one" >/dev/null
    value "$results/one" title.ms >>"$results/velmora_titles"
    "$build/bench/ptybench" --frame-only --results "$results/one" --frame-text "Field 12:" -- \
      dialog --form "A form to compare with" 0 0 0 "${fields[@]}" >/dev/null
    value "$results/one" frame.ms >>"$results/dialog_frames"
  done
  echo "first complete screen, median of 15 in turns: velmora $(median <"$results/velmora_titles") ms," \
    "dialog $(median <"$results/dialog_frames") ms"
  echo "title.median_ms $(median <"$results/velmora_titles")" >>"$results/velmora"
  echo "frame.median_ms $(median <"$results/dialog_frames")" >>"$results/dialog"
  echo
fi

# A slow line: the terminal reads at 960 B/s (9600 baud) and 5600 B/s (a
# 56k modem); it answers both status requests, only ESC [ 6 n, or neither.
for rate in 960 5600; do
  for answers in all 6n none; do
    "$build/bench/velmora_bench" --velmora "$build/velmora" --line-rate "$rate" --answers "$answers" \
      --results "$results/line"
    if [ "$answers" = all ]; then prefix="line$rate."; else prefix="line${rate}_$answers."; fi
    prefixed "$results/line" "$prefix" >>"$results/velmora"
    echo
  done
  if command -v dialog >/dev/null; then
    "$build/bench/ptybench" --name "dialog --form, 12 fields" --line-rate "$rate" --results "$results/line" \
      --frame-text "Field 12:" --keys 4 --idle-seconds 1 --quit '\e' -- \
      dialog --form "A form to compare with" 0 0 0 "${fields[@]}"
    prefixed "$results/line" "line$rate." >>"$results/dialog"
    echo
  fi
done

# 100 callers of velmora --telnetd at once, in one directory, each typing
# the whole application and quitting; every saved file is checked.
"$build/bench/door_callers" --velmora "$build/velmora" --fixture tests/fixtures/Smith.APP --callers 100 \
  --results "$results/callers" || echo "run.sh: not every caller ended well (see above)" >&2
prefixed "$results/callers" "callers." >>"$results/velmora"
echo

# velmora.exe of the Windows build (make windows) under wine, waiting at
# the title: the program alone, and with wine's console and server, which
# draw and carry its every call to the console.
windows_exe=$(realpath -m "${WINDOWS_BUILD:-build-windows}/velmora.exe")
if [ -f "$windows_exe" ] && [ -x /usr/lib/wine/wine64 ]; then
  prefix=$(dirname "$windows_exe")/wine-prefix
  scratch=$(mktemp -d)
  { printf 'Welcome to the Velmora benchmark network\r\n'
    for k in $(seq 2 40); do printf "Information line %d of the network's text\r\n" "$k"; done; } >"$scratch/NETWORK.INF"
  scripts/wine-run.sh "$prefix" --start
  "$build/bench/ptybench" --name "velmora.exe under wine" --results "$results/wine" --dir "$scratch" \
    --frame-text "Press Any Key to Continue" --keys 0 --with-env "WINEPREFIX=$prefix" -- \
    "$PWD/scripts/wine-run.sh" "$prefix" "$windows_exe" || true
  scripts/wine-run.sh "$prefix" --stop
  rm -rf "$scratch"
  prefixed "$results/wine" "wine." >>"$results/velmora"
  echo
else
  echo "run.sh: no $windows_exe (make windows) or no wine: the wine rows stay empty" >&2
fi

bench/table.sh "$results/velmora" "$results/dialog"
