#!/usr/bin/env bash
# Compiles every Objective-C++ file of the macOS backend for syntax and types only, against
# GNUstep's Foundation and AppKit plus our own declarations of what GNUstep lacks (appkit_modern.h,
# include/). Without ARC: GNUstep's headers cannot take it; the Apple build enforces it.
# Usage: check.sh [clang++] [-Dflag...] [file.mm...]   (default files: every .mm of the backend)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
backend="$(dirname "$here")"
root="$(cd "$backend/../.." && pwd)"
compiler="${1:-clang++-14}"
shift || true
extra=()
files=()
for arg in "$@"; do
  case "$arg" in
    -*) extra+=("$arg") ;;
    *) files+=("$arg") ;;
  esac
done
if [ ${#files[@]} -eq 0 ]; then
  mapfile -t files < <(find "$backend" -maxdepth 1 -name '*.mm' | sort)
fi
# gcc's runtime headers (objc/objc.h, objc/runtime.h) are where GNUstep expects them.
objc_include="$(gcc -print-file-name=include)"
# -Wreceiver-forward-class: a message to a class known only by @class, which ARC refuses.
flags=(-std=c++20 -Werror -Wall -Wextra -fblocks -Wreceiver-forward-class
  -I"$here/include" -I/usr/include/GNUstep -I"$objc_include" -I"$root/platform/interface" -I"$root/platform/skeleton/include" -I"$root/base/include" -I"$backend"
  -DGNUSTEP -DGNUSTEP_BASE_LIBRARY=1 -fconstant-string-class=NSConstantString)
# The platform headers are parsed once, into a precompiled header every file then starts from.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$compiler" -x objective-c++-header "${flags[@]}" "$here/prefix.h" -o "$scratch/prefix.pch"
status=0
for file in "${files[@]}"; do
  if ! "$compiler" -x objective-c++ -fsyntax-only "${flags[@]}" ${extra[@]+"${extra[@]}"} \
      -include-pch "$scratch/prefix.pch" "$file"; then
    echo "macOS backend check: $(basename "$file") does not compile" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "macOS backend check: ${#files[@]} files compile"
exit $status
