#!/usr/bin/env bash
# Reads the version resource back from a Windows .exe (decompiled by the
# mingw windres) and checks it against the version and LICENSE's copyright
# line, and that it needs no library a Windows lacks (no runtime DLL of the
# compiler's); with STRIPPED=yes also that the .exe has no debug sections.
#   check-exe-resource.sh EXE VERSION STRIPPED LICENSE
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 EXE VERSION yes|no LICENSE" >&2; exit 2; }
exe=$1 version=$2 stripped=$3 licence=$4
windres=x86_64-w64-mingw32-windres objdump=x86_64-w64-mingw32-objdump

# 1.1 is 1, 1, 0, 0 as four numbers.
IFS=. read -r -a parts <<<"$version"
while [ ${#parts[@]} -lt 4 ]; do parts+=(0); done
numbers=$(IFS=,; echo "${parts[*]}" | sed 's/,/, /g')
copyright=$(grep -m1 '^Copyright ' "$licence")

resource=$("$windres" -i "$exe" -O rc)
status=0
expect() {
  grep -qxF -- "$1" <<<"$resource" || { echo "$exe: no line '$1' in its resources" >&2; status=1; }
}
expect " FILEVERSION $numbers"
expect " PRODUCTVERSION $numbers"
expect "      VALUE \"FileVersion\", \"$version\""
expect "      VALUE \"ProductVersion\", \"$version\""
expect "      VALUE \"ProductName\", \"Velmora\""
expect "      VALUE \"OriginalFilename\", \"velmora.exe\""
expect "      VALUE \"LegalCopyright\", \"$copyright\""
grep -q '      VALUE "FileDescription", "..*"' <<<"$resource" || { echo "$exe: no FileDescription" >&2; status=1; }

if [ "$stripped" = yes ] && "$objdump" -h "$exe" | grep -q ' \.debug_'; then
  echo "$exe: a release with debug sections:" >&2
  "$objdump" -h "$exe" | grep ' \.debug_' >&2
  status=1
fi
# What every Windows has; a libstdc++ or winpthread DLL would be missing on
# a sysop's machine.
while read -r library; do
  case "$library" in
    KERNEL32.dll|msvcrt.dll|WS2_32.dll) ;;
    *) echo "$exe: needs $library, which Windows does not have" >&2; status=1 ;;
  esac
done < <("$objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p')

[ $status -eq 0 ] && echo "$exe: version $version, copyright '$copyright'$([ "$stripped" = yes ] && echo ', no debug sections')"
exit $status
