#!/usr/bin/env bash
# The Debian source and binary packages, built from a copy of the checkout
# as a distribution builds them, then checked by lintian.
#   scripts/debian-package.sh [DIR] [JOBS]   (make package runs this)
# DIR (build-package) gets the copy velmora-<version>/, the upstream
# tarball and what dpkg-buildpackage writes beside it: the .dsc, the .deb
# files, .buildinfo and .changes.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
jobs=${2:-$(nproc)}
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "debian-package.sh: the copy is made of a git checkout's files" >&2
  exit 1
fi
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
stamp=$(dpkg-parsechangelog -S Timestamp)
source=velmora-$upstream

rm -rf "$dir"
mkdir -p "$dir/$source"
# The files git knows and would not ignore, as they are in the working tree.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$dir/$source"
tar -C "$dir" --exclude="$source/debian" --sort=name --owner=0 --group=0 --numeric-owner \
  --mtime="@$stamp" -cJf "$dir/velmora_$upstream.orig.tar.xz" "$source"

(cd "$dir/$source" && dpkg-buildpackage -us -uc -j"$jobs")

# An upload into Debian's archive would close its ITP bug; this package
# closes none.
lintian --fail-on error,warning --display-info --suppress-tags initial-upload-closes-no-bugs \
  "$dir/velmora_${version}_$(dpkg --print-architecture).changes"
