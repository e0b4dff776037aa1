#!/usr/bin/env bash
# Remakes the README's pictures from a real terminal: xterm with the fixed
# 10x20 font, 80x25 cells, on a virtual X server, driven by synthetic keys.
#   docs/title-screen.png   the opening screen with examples/NETWORK.INF
#   docs/form-mailer-list.png  form page 2 with the list of mailers open
# Usage: scripts/screenshots.sh [build dir]; make screenshots installs what
# it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
[ -x "$build/velmora" ] || { echo "no $build/velmora: run make build first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp examples/NETWORK.INF "$work/"

# A display of its own: Xvfb names the first free one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.2; done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

xterm -geometry 80x25+0+0 -fn '-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso10646-1' \
  -bg black -fg grey -b 0 -bw 0 +sb -xrm 'XTerm*cursorBlink: false' \
  -e env -C "$work" LANG=C.UTF-8 TERM=xterm-256color "$build/velmora" 2>"$work/xterm.log" &
pids+=($!)

window=""
for _ in $(seq 50); do
  window=$(xdotool search --class xterm 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "xterm did not open:" >&2; cat "$work/xterm.log" >&2; exit 1; }
# No window manager: the keys go to the window given the focus, and the
# pointer stays off it, so no pointer cell is drawn.
xdotool mousemove 1000 740
xdotool windowfocus --sync "$window"

settle() { sleep "${1:-0.6}"; }
key() { xdotool key --delay 60 "$@"; }
field() {  # text, then Enter unless the field moves on by itself at its length
  xdotool type --delay 40 "$1"
  [ "${2:-enter}" = enter ] && key Return
  return 0
}
shot() {
  settle 1
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng -compression 9 >"docs/$1"
  echo "docs/$1"
}

settle 1.5
key space                      # past the credits
shot title-screen.png
key space space                # the sample's second page, then the menu
settle
key Return                     # Fill Out Application
settle
field "Mara"
field "Holt"
field "Kestrel Keeper"
field r no
field f no
field 03/14/68 no
field 1-555-555-0142 no
field "7 Harbour Road"
field "Port Alder"
field wa no
field 98999
field usa
settle
field "The Kestrel's Nest"
field "Boardkit 2.0"
field 1-555-555-0199 no
field 24
field y no
field ""
field 386DX-33                 # the next field opens the list of mailers
# A click on the fourth mailer moves the bar there: the PC's pointer cell
# (inverted colours) stands where the mouse was clicked.
xdotool mousemove --window "$window" 235 190 click 1 mousemove 1000 740
shot form-mailer-list.png
