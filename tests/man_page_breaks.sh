#!/bin/sh
# The manual page set by groff at every width from 40 to 132 columns: no
# warning, and no word hyphenated at a line's end (groff marks those with
# U+2010), so names such as NETWORK.INF and --charset stay whole.
#   man_page_breaks.sh GROFF PAGE
set -u
groff=$1
page=$2
status=0
width=40
while [ "$width" -le 132 ]; do
  out=$("$groff" -man -Tutf8 -ww -rLL="$width"n -P-cbou "$page" 2>&1 >/dev/null)
  if [ -n "$out" ]; then
    printf 'groff at %s columns:\n%s\n' "$width" "$out"
    status=1
  fi
  broken=$("$groff" -man -Tutf8 -rLL="$width"n -P-cbou "$page" 2>/dev/null | grep '‐$')
  if [ -n "$broken" ]; then
    printf 'hyphenated at %s columns:\n%s\n' "$width" "$broken"
    status=1
  fi
  width=$((width + 1))
done
exit $status
