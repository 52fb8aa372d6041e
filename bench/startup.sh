#!/usr/bin/env bash
# Start-up of quorbel against the bare Qt window, alternated on a private Xvfb server: the
# first window mapped and painted, the main window mapped and painted, the resident size.
# The bare window with the libraries of the program's print and update modules linked runs
# between them.
# Usage: bench/startup.sh [build folder] [runs] [display]
set -euo pipefail
build=${1:-build-test}
runs=${2:-15}
display=${3:-:75}
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
# A runtime folder of its own: a copy of the program running elsewhere for the same user
# would otherwise take the single-instance guard.
runtime=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$runtime"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
XDG_RUNTIME_DIR=$runtime DISPLAY=$display "$build/bin/startup_bench" --runs "$runs" \
  "$build/bin/quorbel" "$build/bin/bare_window_linked" "$build/bin/bare_window"
