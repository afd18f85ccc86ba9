#!/usr/bin/env bash
# Runs one fuzzer for a fixed number of inputs from its stored corpus (new inputs go to a
# temporary folder, never into the repository). Usage: run_fuzzer.sh FUZZER CORPUS RUNS [SECONDS]
set -euo pipefail
fuzzer=$1 corpus=$2 runs=$3 seconds=${4:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limit=()
[ "$seconds" -gt 0 ] && limit=(-max_total_time="$seconds")
"$fuzzer" -seed=1 -runs="$runs" "${limit[@]}" -max_len=65536 -rss_limit_mb=4096 \
    -artifact_prefix="$work/" "$work" "$corpus" 2>&1 | tail -n 5
