#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each from its seed corpus.
# Usage: scripts/fuzz.sh [seconds per target]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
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
  mkdir -p "$work/corpus" "$work/run"
  cp -r "fuzz/corpus/$name/." "$work/corpus/" 2>/dev/null || true
  echo "== $name for ${seconds}s"
  # Run in a scratch directory: the save-path target writes files.
  if ! (cd "$work/run" && "$top/$build/fuzz/$name" -max_total_time="$seconds" -max_len=4096 \
        "$work/corpus" >"$work.log" 2>&1); then
    echo "$name FAILED:"; tail -n 40 "$work.log"; status=1
  else
    grep -E '#[0-9]+' "$work.log" | tail -n 1 || true
  fi
  rm -rf "$work" "$work.log"
done
exit $status
