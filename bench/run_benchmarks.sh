#!/usr/bin/env bash
# Whole-process benchmark of wirepost and wirestat. Each workload is laid out
# in a temporary directory and each product is timed beside a minimal C
# program that does only the work the job cannot avoid, the two taking turns
# round by round so that a noisy machine slows both alike. Prints the median
# of each side, their ratio against the goal and the product's peak resident
# memory; then the same workloads at a tenth of the size, to show how each
# cost grows. The gateway and the minimal program must leave the same
# message numbers in the netmail directory, since both follow the rule of
# the first number that begins a run of 50 free ones.
# Usage: bench/run_benchmarks.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
wirepost=$build/gateway/wirepost
wirestat=$build/bulletins/wirestat
make_bbs=$build/bench/make_bench_bbs
make_log=$build/bench/make_bench_log
minimal_gateway=$build/bench/minimal_gateway
minimal_wirestat=$build/bench/minimal_wirestat
measure=$build/bench/bench_measure
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/bench_common.sh"

# Puts a gateway workload back as it was made: the runs set flag bytes,
# rewrite names and add netmail. The conference files are overwritten in
# place and only the netmail the run added is removed: a copy that freed the
# old blocks can leave the disk discarding them (on a file system mounted
# with discard) while the next run is timed, and slow whichever side comes
# next. What is left is flushed to disk with sync, so that a run's own
# flushes do not pay for writing it.
reset_bbs() {
  local dir=$1 file
  for file in SFMSG07.PTR SFMSG07.IDX; do
    dd if="$dir.pristine/MSGS/$file" of="$dir/MSGS/$file" bs=4M conv=notrunc status=none
  done
  rm -f "$dir"/WPST* "$dir/WIREPOST.LOG" "$dir/ERRORS.LOG"
  comm -13 <(ls "$dir.pristine/NETMAIL" | LC_ALL=C sort) <(ls "$dir/NETMAIL" | LC_ALL=C sort) |
    (cd "$dir/NETMAIL" && xargs -r rm -f --)
  sync
}

# The names in a workload's netmail directory, as one checksum.
netmail_names() { ls "$1/NETMAIL" | LC_ALL=C sort | md5sum | cut -d' ' -f1; }

# compare NAME KIND DIR GOAL_RATIO GOAL_PLUS_SECONDS: rounds of the product
# and the minimal program in turn, judged by judge against the goal and the
# 16 MiB every workload is allowed.
compare() {
  local name=$1 kind=$2 dir=$3 goal=$4 plus=$5
  local product=() minimal=() peaks=() minimal_peaks=() r side result names=
  for ((r = 0; r < rounds; r++)); do
    for side in $((r % 2)) $(((r + 1) % 2)); do
      [[ $kind == gateway ]] && reset_bbs "$dir"
      if [[ $side == 0 ]]; then
        if [[ $kind == gateway ]]; then
          result=$(run_once "$dir" "$wirepost")
        else
          result=$(run_once "$dir" "$wirestat")
        fi
        product+=("${result% *}")
        peaks+=("${result#* }")
      else
        if [[ $kind == gateway ]]; then
          result=$(run_once "$dir" "$minimal_gateway" MSGS/SFMSG07.PTR MSGS/SFMSG07.DAT \
            MSGS/SFMSG07.IDX NETMAIL)
        else
          result=$(run_once "$dir" "$minimal_wirestat")
        fi
        minimal+=("${result% *}")
        minimal_peaks+=("${result#* }")
      fi
      if [[ $kind == gateway ]]; then
        local now
        now=$(netmail_names "$dir")
        if [[ -n $names && $now != "$names" ]]; then
          echo "$name: the product and the minimal program numbered the netmail differently" >&2
          exit 1
        fi
        names=$now
      fi
    done
  done
  judge "$name" "$goal" "$plus" $((16 * 1024))
}

# suite SCALE: every workload at 1/SCALE of its full size; fills the arrays
# below with each one's product and minimal medians and peaks.
declare -A P M K
suite() {
  local scale=$1 tag=$2
  local records=$((1000000 / scale)) messages=$((1000 / scale)) existing=$((10000 / scale))
  local runs=$((2000000 / scale)) tips=$((5000 / scale))
  local d=$work/$tag
  mkdir -p "$d"
  echo "Laying out the workloads ($tag) ..." >&2
  "$make_bbs" "$d/idle" "$records" 0 0 0 >/dev/null
  "$make_bbs" "$d/empty.pristine" "$records" "$messages" "$messages" 0 >/dev/null
  cp -a "$d/empty.pristine" "$d/empty"
  "$make_bbs" "$d/crowded.pristine" "$records" "$messages" "$messages" "$existing" >/dev/null
  cp -a "$d/crowded.pristine" "$d/crowded"
  "$make_log" "$d/log" "$runs" "$tips" >/dev/null
  "$make_bbs" "$d/small.pristine" 1000 3 2 0 >/dev/null
  cp -a "$d/small.pristine" "$d/small"
  "$make_log" "$d/smalllog" 1000 50 >/dev/null
  "$make_bbs" "$d/startup.pristine" 1000 0 0 0 >/dev/null
  cp -a "$d/startup.pristine" "$d/startup"
  mkdir -p "$d/idle.pristine/NETMAIL" "$d/idle.pristine/MSGS"
  cp "$d/idle/MSGS/SFMSG07.PTR" "$d/idle/MSGS/SFMSG07.IDX" "$d/idle.pristine/MSGS/"
  sync

  local judge_idle=1.2 judge=1.3 judge_log=1.5
  [[ $scale == 1 ]] || judge_idle=0 judge=0 judge_log=0
  header
  if [[ $scale == 1 ]]; then
    compare "small runs, gateway" gateway "$d/small" 3 0.005
    compare "small runs, wirestat" bulletins "$d/smalllog" 3 0.005
    P[small.log]=$product_s
    compare "start-up: 1000 records, no mail" gateway "$d/startup" 0 0
    P[small.gateway]=$product_s
  fi
  compare "idle scan, $records records" gateway "$d/idle" $judge_idle 0
  P[$tag.idle]=$product_s M[$tag.idle]=$minimal_s K[$tag.idle]=$peak_kib
  compare "backlog, empty netmail dir" gateway "$d/empty" $judge 0
  P[$tag.empty]=$product_s M[$tag.empty]=$minimal_s K[$tag.empty]=$peak_kib
  compare "backlog, $existing .MSG files" gateway "$d/crowded" $judge 0
  P[$tag.crowded]=$product_s M[$tag.crowded]=$minimal_s K[$tag.crowded]=$peak_kib
  compare "big log, $runs runs, $tips tips" bulletins "$d/log" $judge_log 0
  P[$tag.log]=$product_s M[$tag.log]=$minimal_s K[$tag.log]=$peak_kib
  # What the crowded directory costs each side beyond the empty one: the
  # minimal program lists it once per run.
  if [[ $scale == 1 ]]; then
    awk -v pc="${P[$tag.crowded]}" -v pe="${P[$tag.empty]}" -v mc="${M[$tag.crowded]}" \
      -v me="${M[$tag.empty]}" -v n="$messages" -v x="$existing" 'BEGIN {
        printf "crowded - empty, per export: product %.3f ms, minimal (one listing of %d names a run) %.3f ms\n",
          (pc - pe) / n * 1000, x, (mc - me) / n * 1000
      }'
  fi
  rm -rf "$d"
}

failed=0
echo "wirepost and wirestat against the minimal programs: median of $rounds rounds each"
suite 1 full
echo
echo "Growth: the same workloads at a tenth of the size (median of $rounds rounds)"
suite 10 tenth
echo
# The cost of a run beyond starting up (a run on a small input), per unit of
# input: the same at both sizes is linear growth.
echo "How each cost grows: the product's time beyond start-up, per unit, full size / tenth size"
awk -v si="${P[small.gateway]}" -v sl="${P[small.log]}" \
  -v pi="${P[full.idle]}" -v ti="${P[tenth.idle]}" -v pl="${P[full.log]}" -v tl="${P[tenth.log]}" \
  -v pe="${P[full.empty]}" -v te="${P[tenth.empty]}" -v pc="${P[full.crowded]}" -v tc="${P[tenth.crowded]}" \
  -v ki="${K[full.idle]}" -v kti="${K[tenth.idle]}" -v kl="${K[full.log]}" -v ktl="${K[tenth.log]}" \
  -v ke="${K[full.empty]}" -v kte="${K[tenth.empty]}" \
  -v kc="${K[full.crowded]}" -v ktc="${K[tenth.crowded]}" 'BEGIN {
    printf "  idle scan, per 1,000,000 records:          %7.4f s / %7.4f s (linear: equal)\n",
      pi - si, (ti - si) * 10
    printf "  big log, per 10,000,000 lines:              %7.4f s / %7.4f s (linear: equal)\n",
      pl - sl, (tl - sl) * 10
    printf "  per export or fix-up, empty netmail dir:    %7.3f ms / %7.3f ms (constant: equal)\n",
      (pe - pi) / 2000 * 1000, (te - ti) / 200 * 1000
    printf "  per export or fix-up, crowded netmail dir:  %7.3f ms beside 10,000 files / %7.3f ms beside 1,000\n",
      (pc - pi) / 2000 * 1000, (tc - ti) / 200 * 1000
    printf "  peak memory: idle %.1f / %.1f MiB, backlog %.1f / %.1f MiB, crowded %.1f / %.1f MiB, log %.1f / %.1f MiB\n",
      ki / 1024, kti / 1024, ke / 1024, kte / 1024, kc / 1024, ktc / 1024, kl / 1024, ktl / 1024
  }'
echo
if [[ $failed == 0 ]]; then
  echo "Summary: every goal met."
else
  echo "Summary: $failed goal(s) not met."
fi
