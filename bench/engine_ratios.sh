#!/usr/bin/env bash
# Each calculator's full run against its bare financial calls, measured side by side: the
# Ratio benchmarks time full runs and bare rounds in turn, in short blocks, so whatever
# else the machine does falls on both alike. Prints the medians over the repetitions.
# Usage: bench/engine_ratios.sh [build folder] [repetitions]
set -euo pipefail
build=${1:-build-test}
reps=${2:-9}
"$build/bin/engine_bench" --benchmark_filter=Ratio --benchmark_repetitions="$reps" \
  --benchmark_report_aggregates_only=true 2>/dev/null |
  sed -n 's/^BM_\(Mode[0-9]\)_Ratio_median .*bare_us=\([0-9.]*\) full_us=\([0-9.]*\) ratio=\([0-9.]*\).*/\1: full run \3 us, bare calls \2 us, ratio \4/p'
