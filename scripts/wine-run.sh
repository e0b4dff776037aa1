#!/usr/bin/env bash
# Runs Windows programs under wine, in a wine prefix of their own:
#   scripts/wine-run.sh PREFIX PROGRAM [ARGUMENT...]  runs one, with its exit status
#   scripts/wine-run.sh PREFIX --start  makes the prefix and keeps one wineserver up,
#                                       so each program after it starts fast
#   scripts/wine-run.sh PREFIX --stop   ends the wineserver and every program of the prefix
# The prefix is made once, under a lock, however many programs start at once.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM [ARGUMENT...] | PREFIX --start | PREFIX --stop" >&2; exit 2; }
mkdir -p "$1"
export WINEPREFIX
WINEPREFIX=$(realpath "$1")
shift
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and asking for them needs a display.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
ready="$WINEPREFIX/.made"
# How long a wineserver started here outlives the last program: ended
# without --stop, it is still gone soon after.
linger=30

make_prefix() {
  [ -e "$ready" ] && return
  exec 9>"$WINEPREFIX/.lock"
  flock 9
  if [ ! -e "$ready" ]; then
    "$wine" wineboot -i </dev/null >/dev/null 2>&1
    touch "$ready"
  fi
  exec 9>&-
}

case "$1" in
  --start)
    # A server still running from before would not linger: end it first.
    "$wineserver" -k </dev/null >/dev/null 2>&1 && "$wineserver" -w </dev/null >/dev/null 2>&1
    "$wineserver" -p"$linger" </dev/null >/dev/null 2>&1
    make_prefix
    # wine's own services, started by the first program and living as long
    # as the server, would keep that program's output open: start them here.
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  --stop)
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true  # none may run
    "$wineserver" -w </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    make_prefix
    exec "$wine" "$@"
    ;;
esac
