#!/usr/bin/env bash
# Packs the Windows release into one zip archive, in a folder of its own:
#   windows-zip.sh ARCHIVE FOLDER DATE EXE SOURCE_DIR GROFF ZIP
# FOLDER holds the .exe, the README, the licence and the manual page as text
# (both with CR LF line ends, for Notepad) and the sample NETWORK.INF as it
# is. Every file is dated DATE (YYYY-MM-DD, midnight UTC) and zip stores no
# owner or extra times, so one version's archive is the same bytes each time.
set -euo pipefail
[ $# -eq 7 ] || { echo "usage: $0 ARCHIVE FOLDER DATE EXE SOURCE_DIR GROFF ZIP" >&2; exit 2; }
archive=$(realpath -m "$1") folder=$2 date=$3 exe=$4 source=$5 groff=$6 zip=$7
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$folder"
out=$stage/$folder

crlf() { sed 's/\r$//; s/$/\r/'; }
cp "$exe" "$out/velmora.exe"
crlf <"$source/README.md" >"$out/README.txt"
crlf <"$source/LICENSE" >"$out/LICENSE.txt"
# Plain ASCII, with no overstrike for bold or underline.
"$groff" -man -Tascii -ww -P-cbou "$source/docs/velmora.1" | crlf >"$out/velmora.txt"
cp "$source/examples/NETWORK.INF" "$out/NETWORK.INF"

files=(velmora.exe README.txt LICENSE.txt velmora.txt NETWORK.INF)
chmod 755 "$out/velmora.exe"
chmod 644 "$out"/{README.txt,LICENSE.txt,velmora.txt,NETWORK.INF}
touch -d "$date 00:00:00 UTC" "$out"/* "$out"
rm -f "$archive"
(cd "$stage" && TZ=UTC "$zip" -q -X -9 "$archive" "$folder/" "${files[@]/#/$folder/}")
