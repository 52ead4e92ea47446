#!/usr/bin/env bash
# Builds the program for the local demo studio, serves examples/demo-studio/ on 127.0.0.1:48080
# and opens the window. Without a display it runs the program under Xvfb for a few seconds, saves
# a screenshot to out/screenshot.png and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" > /dev/null
cmake --build "$BUILD" -j "$(nproc)" --target corvanta-studio-demo
mkdir -p out

# Job control: every background job gets a process group of its own, ended as a whole at exit.
set -m
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -- "-$pid" 2> /dev/null || true; done
}
trap cleanup EXIT

# Served uncached: the web view keeps a disk cache between runs, and an edited page should show on
# the next run.
python3 -c '
import functools, http.server, sys
class Uncached(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()
handler = functools.partial(Uncached, directory=sys.argv[1])
http.server.ThreadingHTTPServer(("127.0.0.1", 48080), handler).serve_forever()
' examples/demo-studio > out/demo-server.log 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  python3 -c 'import socket; socket.create_connection(("127.0.0.1", 48080), 1)' 2> /dev/null && break
  sleep 0.1
done

if [ -n "${DISPLAY:-}" ]; then
  "$BUILD/corvanta-studio-demo"
  exit $?
fi

# Headless: a private X server and session bus; WebKit's workarounds for a virtual display apply
# to this run only and never override what the user set.
# The X server picks a free display number itself and writes it to descriptor 3 once it accepts
# clients; the number arrives through a FIFO.
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$fifo_dir/display" > out/xvfb.log 2>&1 &
pids+=($!)
number=""
read -r number < "$fifo_dir/display" || true
rm -rf "$fifo_dir"
[ -n "$number" ] || { echo "run: the X server did not start (out/xvfb.log)" >&2; exit 1; }
display=":$number"
export DISPLAY=$display GDK_BACKEND=x11 NO_AT_BRIDGE=1
export WEBKIT_DISABLE_COMPOSITING_MODE=${WEBKIT_DISABLE_COMPOSITING_MODE:-1}
export WEBKIT_DISABLE_DMABUF_RENDERER=${WEBKIT_DISABLE_DMABUF_RENDERER:-1}
dbus-run-session -- "$BUILD/corvanta-studio-demo" > out/demo-program.log 2>&1 &
program=$!
pids+=($program)
sleep "${RUN_SECONDS:-8}"
import -window root out/screenshot.png
kill -TERM -- "-$program" 2> /dev/null || true
echo "screenshot: $(pwd)/out/screenshot.png"
