#!/bin/sh
# Runs a test program on a private X server and session bus. WebKit's rendering workarounds for a
# virtual display are set here only, and never over values the caller chose.
: "${WEBKIT_DISABLE_COMPOSITING_MODE:=1}"
: "${WEBKIT_DISABLE_DMABUF_RENDERER:=1}"
export WEBKIT_DISABLE_COMPOSITING_MODE WEBKIT_DISABLE_DMABUF_RENDERER GDK_BACKEND=x11 NO_AT_BRIDGE=1

# The X server picks a free display number itself and writes it to descriptor 3 once it accepts
# clients; the number arrives through a FIFO.
dir=$(mktemp -d)
xvfb=""
trap '[ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null; rm -rf "$dir"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$dir/display" > "$dir/xvfb.log" 2>&1 &
xvfb=$!
if ! read -r number < "$dir/display" || [ -z "$number" ]; then
  echo "run_under_xvfb: the X server did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
status=0
DISPLAY=":$number" dbus-run-session -- "$@" || status=$?
exit "$status"
