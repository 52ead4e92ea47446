#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# their own build folder and runs each one from its seed corpus with a fixed seed.
#   bash scripts/fuzz.sh                    every target for 100 000 inputs: the same inputs on
#                                           every run (CTest's `fuzz` label runs this)
#   bash scripts/fuzz.sh --seconds 600      every target for 600 s
#   bash scripts/fuzz.sh --seconds 600 url  one target
# Findings are left in build-fuzz/findings/<target>/; the exit status is non-zero if any.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=(-runs=100000)
case ${1:-} in
  --runs) limit=(-runs="$2"); shift 2 ;;
  --seconds) limit=(-max_total_time="$2"); shift 2 ;;
esac
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCORVANTA_FUZZ=ON -DCORVANTA_BUILD_GTK=OFF \
  -DCORVANTA_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$BUILD" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"
status=0
for target in "${targets[@]}"; do
  # New inputs go to a scratch copy: the corpus in the repository changes only by hand.
  work="$BUILD/corpus/$target"
  findings="$BUILD/findings/$target"
  rm -rf "$work" "$findings"
  mkdir -p "$work" "$findings"
  cp fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
  echo "== $target: ${limit[*]}"
  if ! "$BUILD/fuzz/fuzz_$target" -seed=1 "${limit[@]}" -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$work" 2> "$BUILD/$target.log"; then
    status=1
    tail -40 "$BUILD/$target.log"
  fi
  grep -E "^Done " "$BUILD/$target.log" || true
done
exit $status
