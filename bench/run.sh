#!/usr/bin/env bash
# The bridge benchmark in one command: a release build of the shell's test program and of the bare
# WebKitGTK baseline in build-bench/, then bench/bridge_figures.py (runs alternate bare and shell,
# each on a private Xvfb display, and one table of ratios). Arguments go to bridge_figures.py:
#   bash bench/run.sh             5 runs of each side (under half an hour on a busy 2-core machine)
#   bash bench/run.sh --quick     a smoke run: 2 runs of each, fewer calls, shorter phases
#   bash bench/run.sh --rounds 7 --json figures.json
# BENCH_BUILD picks another build folder; BENCH_JOBS the build's parallel jobs (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in cmake Xvfb dbus-run-session unshare openssl xdotool; do
  if ! command -v "$tool" > /dev/null; then
    bash scripts/setup.sh
    break
  fi
done

build="${BENCH_BUILD:-build-bench}"
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Release at -O2, as the package builds: GCC 12 warns falsely at -O3 inside libstdc++.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCORVANTA_BUILD_TESTS=ON "${launcher[@]}" > /dev/null
nice cmake --build "$build" -j"${BENCH_JOBS:-2}" --target corvanta-studio-e2e bench_bare_bridge > /dev/null

exec python3 bench/bridge_figures.py --build "$build" "$@"
