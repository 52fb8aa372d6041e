#!/usr/bin/env bash
# Start-up time of quorbel: from starting the process to its main window being mapped,
# on a real X server (Xvfb). Usage: startup_time.sh path/to/quorbel [runs]
# Each run is ended with SIGKILL, so nothing is saved and the next run also proves that
# a guard left by a killed instance does not block a start.
set -euo pipefail
exe=${1:?path to quorbel}
runs=${2:-10}
display=:97
Xvfb $display -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display $display >/dev/null 2>&1 && break; sleep 0.1; done
title="Quorbel, 1.6.17"
total=0
for i in $(seq "$runs"); do
  start=$(date +%s%N)
  DISPLAY=$display "$exe" >/dev/null 2>&1 &
  pid=$!
  until DISPLAY=$display xwininfo -name "$title" 2>/dev/null | grep -q IsViewable; do
    sleep 0.002
  done
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  echo "run $i: ${ms} ms"
  total=$(( total + ms ))
  kill -9 $pid; wait $pid 2>/dev/null || true
done
echo "mean: $(( total / runs )) ms over $runs runs"
