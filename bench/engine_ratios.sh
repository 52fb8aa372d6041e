#!/usr/bin/env bash
# Each calculator's full run against its bare financial calls, measured side by side:
# the repetitions of all benchmarks interleave at random, so load on the machine falls on
# both alike. Prints the medians and their ratio. Usage: bench/engine_ratios.sh [build folder]
set -euo pipefail
build=${1:-build-test}
"$build/bin/engine_bench" --benchmark_enable_random_interleaving=true --benchmark_repetitions=21 \
  --benchmark_min_time=0.05 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '$1 ~ /_median"?$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/^BM_/, "", name)
    split(name, part, "_"); t[part[1], (part[2] ~ /^Bare/) ? "bare" : "full"] = $4; label[part[1]] = 1
  }
  END {
    for (m in label) printf "%s: full run %.1f us, bare calls %.1f us, ratio %.2f\n", m, t[m, "full"] / 1000,
      t[m, "bare"] / 1000, t[m, "full"] / t[m, "bare"]
  }' | sort
