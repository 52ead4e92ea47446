#!/usr/bin/env bash
# The AppKit run: builds the macOS backend with its stand-ins on GNUstep (in <build>/appkit-run)
# and runs the backend conformance suite against it on a private X server. Every process it
# starts ends with it, GNUstep's notification daemon included.
# Usage: run.sh <build folder> [gtest flags...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)/appkit-run"
shift
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_OBJCXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_OBJCXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)" > "$build.build.log" 2>&1 || { tail -50 "$build.build.log"; exit 1; }

# GNUstep keeps its defaults and daemons' sockets under the home folder: a private one.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" GNUSTEP_USER_ROOT="$home/GNUstep"
# Without a window manager GNUstep draws the title bars; the menu bar is the Mac's, horizontal.
set +e
setsid "$here/../../e2e/run_under_xvfb.sh" "$build/corvanta_backend_appkit" "$@" \
  -GSBackHandlesWindowDecorations NO -NSMenuInterfaceStyle NSMacintoshInterfaceStyle &
runner=$!
# Ended from outside (CTest's time limit): the whole session of the run goes too.
trap 'kill -TERM -- "-$runner" 2> /dev/null; rm -rf "$home"; exit 143' TERM INT
wait "$runner"
status=$?
set -e
# gdnc is started on demand by the run and outlives it: end it by its private home.
for pid in $(pgrep -x gdnc || true); do
  if tr '\0' '\n' < "/proc/$pid/environ" 2> /dev/null | grep -qx "HOME=$home"; then kill "$pid" 2> /dev/null || true; fi
done
exit "$status"
