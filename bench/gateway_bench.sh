#!/usr/bin/env bash
# Whole-process timings of the gateway on large workloads, beside cat of the
# same header file (the cost of reading the input once). Prints the median of
# several rounds for each.
# Usage: bench/gateway_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
wirepost=$(cd "$build" && pwd)/gateway/wirepost
maker=$(cd "$build" && pwd)/bench/make_bench_bbs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# seconds COMMAND...: wall-clock seconds of one run
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 </dev/null
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}

# bench NAME RECORDS OUTGOING INBOUND EXISTING: fresh workload each round
bench() {
  local name=$1 records=$2 out=$3 in=$4 existing=$5 t_gw=() t_cat=()
  for ((r = 0; r < rounds; r++)); do
    rm -rf "$work/bbs"
    "$maker" "$work/bbs" "$records" "$out" "$in" "$existing" >/dev/null
    t_cat+=("$(seconds cat "$work/bbs/MSGS/SFMSG07.PTR")")
    t_gw+=("$(cd "$work/bbs" && seconds "$wirepost")")
  done
  printf '%-40s wirepost %8.3f s   cat of the header file %8.3f s\n' "$name" \
    "$(printf '%s\n' "${t_gw[@]}" | median)" "$(printf '%s\n' "${t_cat[@]}" | median)"
}

bench "idle scan, 1,000,000 records" 1000000 0 0 0
bench "1,000 exports into 10,000 .MSG files" 1000000 1000 0 10000
bench "1,000 exports, empty netmail directory" 1000000 1000 0 0
bench "1,000 inbound fix-ups" 1000000 0 1000 0
