#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each from its seed corpus.
# Usage: scripts/fuzz.sh [seconds per target]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh clang libclang-rt-14-dev
build=build-fuzz
cmake -S . -B $build -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF >/dev/null
cmake --build $build -j "$(nproc)"
status=0
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "== $name for ${seconds}s"
  # Run in a scratch directory: the save-path target writes files.
  if ! (cd "$work" && "$OLDPWD/$build/fuzz/$name" -max_total_time="$seconds" -max_len=4096 \
        -print_final_stats=0 "$work" >"$work.log" 2>&1); then
    echo "$name FAILED:"; tail -n 40 "$work.log"; status=1
  else
    grep -E '^Done|#[0-9]+.*DONE' "$work.log" | tail -n 1 || true
  fi
  rm -rf "$work" "$work.log"
done
exit $status
