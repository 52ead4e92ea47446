#!/usr/bin/env bash
# Sets up, builds and runs every test layer: unit (GoogleTest), page scripts (node + jsdom) and
# end-to-end (the real program under Xvfb). CTest runs them all; its summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build}
LAUNCHER=()
if command -v ccache > /dev/null; then
  # Cached compiles, shared between checkouts: paths are taken relative to the checkout.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" -DCORVANTA_BUILD_TESTS=ON "${LAUNCHER[@]}" > /dev/null
cmake --build "$BUILD" -j "$(nproc)"
cd "$BUILD"
# Without arguments: every layer except the format check (`bash scripts/test.sh -L format`), the
# package build (`bash scripts/test.sh -L package`) and the long runs, of load and of repetition
# (`bash scripts/test.sh -L e2e-heavy`).
if [ $# -eq 0 ]; then set -- -LE '^(format|package|e2e-heavy)$'; fi
ctest --output-on-failure -j 2 "$@"
