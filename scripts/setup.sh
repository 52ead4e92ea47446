#!/usr/bin/env bash
# Installs what building and testing need: Debian packages (once) and the npm packages of the
# page-script tests (into this repo). Safe to run again; does nothing when all is there.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config          # toolchain
  libgtk-3-dev libwebkit2gtk-4.1-dev        # the window backend
  nlohmann-json3-dev                        # JSON reader/writer
  libgtest-dev libpng-dev                   # unit tests; decoding the icon at build time
  libbenchmark-dev valgrind                 # micro-benchmarks and their instruction counts
  nodejs npm                                # page-script tests
  xvfb xauth xdotool dbus dbus-x11          # end-to-end tests and the headless run
  openssl python3 imagemagick x11-apps      # fixture certificate, fixture server, screenshots
  x11-utils                                 # xprop: window state in end-to-end tests
  openbox                                   # a window manager for the scenarios that need one
  clang-format-14                           # the format check (test label "format")
  clang libclang-rt-14-dev                  # fuzz targets: libFuzzer and the sanitizers
  clang-14 libgnustep-gui-dev               # the macOS backend's compile check (label "macos")
  gnustep-back0.29 gnustep-back0.29-cairo   # GNUstep's display backend: the AppKit run (label "macos")
  desktop-file-utils appstream              # validating the desktop entry and metainfo (label "install")
  ccache                                    # cached compiles (bench/run.sh uses it when present)
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  # A Node.js build that bundles npm (e.g. a vendor's nodejs package) conflicts with Debian's npm.
  if [ "$p" = npm ] && command -v npm > /dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ -f package.json ] && [ ! -d node_modules/jsdom ]; then
  echo "setup: installing npm packages"
  if [ -f package-lock.json ]; then npm ci --no-audit --no-fund; else npm install --no-audit --no-fund; fi
fi
