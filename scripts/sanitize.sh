#!/usr/bin/env bash
# Sanitized runs, each in its own build folder, exiting non-zero on any report:
#  - AddressSanitizer + UndefinedBehaviorSanitizer: the unit tests (leaks reported) and the
#    end-to-end tests (the program under Xvfb; leak detection off there, as GTK and WebKit keep
#    memory to the end on purpose; the web process extension runs in WebKit's own process and
#    stays unsanitized);
#  - ThreadSanitizer: the unit tests, which cover the dispatcher, the main-thread post and
#    reply, the registries and the resource tables from several threads.
#   bash scripts/sanitize.sh            both variants
#   bash scripts/sanitize.sh thread     one of them (address or thread)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
variants=("$@")
[ ${#variants[@]} -gt 0 ] || variants=(address thread)
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
status=0
for variant in "${variants[@]}"; do
  build="build-$variant"
  gtk=ON
  [ "$variant" = thread ] && gtk=OFF # the unit tests need no window system
  cmake -S . -B "$build" -DCORVANTA_SANITIZE="$variant" -DCORVANTA_BUILD_GTK=$gtk -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${launcher[@]}" > /dev/null
  cmake --build "$build" -j "$(nproc)"
  case $variant in
    address)
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$build" --output-on-failure -j 2 -L '^unit$' || status=1
      # The memory figure of menu_memory_reloads means nothing under the sanitizer's quarantine of
      # freed memory; that scenario runs in the ordinary build only.
      ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$build" --output-on-failure -L '^e2e$' -E '^e2e\.menu_memory_reloads$' || status=1
      ;;
    thread)
      TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        ctest --test-dir "$build" --output-on-failure -j 2 -L '^unit$' || status=1
      ;;
  esac
done
exit $status
