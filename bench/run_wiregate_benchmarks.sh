#!/usr/bin/env bash
# Whole-process benchmark of wiregate, in the manner of run_benchmarks.sh:
# each workload is laid out by make_bench_mail in a temporary directory and
# wiregate is timed beside a minimal C program that does only the work the
# job cannot avoid, the two taking turns round by round. Prints the median
# of each side, their ratio against the goal and the product's peak resident
# memory against its limit; then the drains and sends at a tenth of the size,
# to show how each cost grows.
#   send     the queued netmail handed to a sendmail command that only reads
#            its input (null_sendmail); minimal_send runs the same command
#            with the same arguments and bytes, which null_sendmail recorded
#            when wiregate sent the same queue before the timed rounds
#   drain    a Maildir's new/ delivered into packets (wiregate receive
#            --maildir); minimal_receive reads each mail and writes and
#            flushes one file for it
#   one      one delivery as the mail system runs it, the mail on standard
#            input; minimal_receive reads it and writes and flushes one file
# Usage: bench/run_wiregate_benchmarks.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
wiregate=$build/internet/wiregate
make_mail=$build/bench/make_bench_mail
null_sendmail=$build/bench/null_sendmail
minimal_send=$build/bench/minimal_send
minimal_receive=$build/bench/minimal_receive
measure=$build/bench/bench_measure
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/bench_common.sh"
largest_file_kib() { find "$1" -type f -printf '%s\n' | sort -g | tail -n 1 | awk '{ printf "%.1f", $1 / 1024 }'; }
count_files() { find "$1" -maxdepth 1 -type f | wc -l; }

# Puts a workload back as it was made, in place: the queue of netmail is
# copied back (the runs deleted it), the packets written are removed, the
# Maildir's mails are renamed back into new/, the log goes, and the MSGID
# state stands at the clock, as a running gateway's does when mail comes.
# Then everything is flushed to disk with sync, so that a run's own flushes
# do not pay for writing it.
reset() {
  local dir=$1
  find "$dir/gate/OUTBOUND" -mindepth 1 -delete
  cp -p "$dir/outbound.pristine/"* "$dir/gate/OUTBOUND/"
  find "$dir/gate/INBOUND" -mindepth 1 -delete
  "$make_mail" --reset-maildir "$dir/Maildir"
  rm -f "$dir/gate/WIREGATE.LOG" "$dir/gate/ERRORS.LOG"
  "$make_mail" --current-state "$dir/gate/WIREGATE.MID"
  sync
}

# What a side must have done; a side that did less stops the benchmark.
check() {
  local dir=$1 kind=$2 side=$3 messages=$4 what
  case $kind in
    send)
      [[ $(count_files "$dir/gate/OUTBOUND") == 0 ]] || what="netmail left in OUTBOUND"
      if [[ $side == product && -z ${what:-} ]]; then
        [[ $(grep -c $' sent\r$' "$dir/gate/WIREGATE.LOG") == "$messages" ]] || what="not every netmail logged sent"
      fi
      ;;
    drain)
      [[ $(count_files "$dir/gate/INBOUND") == "$messages" ]] || what="not one file for each mail"
      if [[ $side == product && -z ${what:-} ]]; then
        [[ $(count_files "$dir/Maildir/cur") == "$messages" ]] || what="not every mail moved to cur/"
      fi
      ;;
    one) [[ $(count_files "$dir/gate/INBOUND") == 1 ]] || what="not one file for the mail" ;;
  esac
  if [[ -n ${what:-} ]]; then
    echo "$kind, $side: $what" >&2
    exit 1
  fi
}

# compare NAME KIND DIR MESSAGES ROUNDS GOAL_RATIO GOAL_PLUS_SECONDS MEMORY_KIB:
# rounds of the product and the minimal program in turn, judged by judge.
compare() {
  local name=$1 kind=$2 dir=$3 messages=$4 n=$5 goal=$6 plus=$7 memory=$8
  local product=() minimal=() peaks=() minimal_peaks=() r side result
  for ((r = 0; r < n; r++)); do
    for side in $((r % 2)) $(((r + 1) % 2)); do
      reset "$dir"
      case $kind.$side in
        send.0) result=$(run_once "$dir/gate" "$wiregate" send) ;;
        send.1) result=$(run_once "$dir" "$minimal_send" gate/OUTBOUND calls) ;;
        drain.0) result=$(run_once "$dir/gate" "$wiregate" receive --maildir ../Maildir) ;;
        drain.1) result=$(run_once "$dir" "$minimal_receive" gate/INBOUND Maildir) ;;
        one.0)
          result=$(run_once -i "$dir/one.eml" "$dir/gate" "$wiregate" receive \
            --recipient mike.waters@bbs.example.org --sender jdoe@example.net)
          ;;
        one.1) result=$(run_once -i "$dir/one.eml" "$dir" "$minimal_receive" gate/INBOUND) ;;
      esac
      if [[ $side == 0 ]]; then
        check "$dir" "$kind" product "$messages"
        product+=("${result% *}")
        peaks+=("${result#* }")
      else
        check "$dir" "$kind" minimal "$messages"
        minimal+=("${result% *}")
        minimal_peaks+=("${result#* }")
      fi
    done
  done
  judge "$name" "$goal" "$plus" "$memory"
}

# layout DIR MESSAGES MAILS: the workload, its pristine queue, and the calls
# that wiregate makes for the queue, recorded by null_sendmail. Two recorded
# sends must agree byte for byte: the minimal program is given what wiregate
# gives.
layout() {
  local dir=$1 messages=$2 mails=$3 pass
  "$make_mail" "$dir" "$messages" "$mails" "$null_sendmail" >/dev/null
  mkdir -p "$dir/outbound.pristine"
  cp -p "$dir/gate/OUTBOUND/"* "$dir/outbound.pristine/"
  for pass in 1 2; do
    reset "$dir"
    (cd "$dir/gate" && NULL_SENDMAIL_RECORD=$dir/calls.$pass "$wiregate" send)
  done
  if ! cmp -s "$dir/calls.1" "$dir/calls.2"; then
    echo "wiregate sent different bytes for the same queue in two runs" >&2
    exit 1
  fi
  mv "$dir/calls.1" "$dir/calls"
  rm "$dir/calls.2"
}

# suite SCALE TAG: the workloads at 1/SCALE of 1,000 messages; fills the
# arrays below with each one's product median.
declare -A P
suite() {
  local scale=$1 tag=$2
  local messages=$((1000 / scale))
  local d=$work/$tag
  echo "Laying out the workloads ($tag) ..." >&2
  layout "$d" "$messages" "$messages"
  # Peak memory limits: beyond a base, the largest netmail of the queue; the
  # largest mail of the Maildir; the one mail delivered.
  local send_limit drain_limit one_limit
  send_limit=$(awk -v m="$(largest_file_kib "$d/outbound.pristine")" 'BEGIN { print 16 * 1024 + m }')
  drain_limit=$(awk -v m="$(largest_file_kib "$d/Maildir/new")" 'BEGIN { print 32 * 1024 + m }')
  one_limit=$(awk -v m="$(largest_file_kib "$d/one.eml")" 'BEGIN { print 32 * 1024 + m }')
  local judge_send=1.2 judge_drain=1.5
  [[ $scale == 1 ]] || judge_send=0 judge_drain=0
  header
  if [[ $scale == 1 ]]; then
    compare "one delivery" one "$d" 1 $((rounds * 4)) 3 0.005 "$one_limit"
    P[one]=$product_s
  fi
  compare "send, $messages netmails" send "$d" "$messages" "$rounds" $judge_send 0 "$send_limit"
  P[$tag.send]=$product_s
  compare "drain, $messages mails" drain "$d" "$messages" "$rounds" $judge_drain 0 "$drain_limit"
  P[$tag.drain]=$product_s
  rm -rf "$d"
}

failed=0
echo "wiregate against the minimal programs: median of $rounds rounds each ($((rounds * 4)) for one delivery)"
suite 1 full
echo
echo "Growth: the same at a tenth of the size (median of $rounds rounds)"
suite 10 tenth
echo
# Beyond one start-up (a single delivery), per message: the same at both
# sizes is linear growth.
echo "How each cost grows: wiregate's time beyond one start-up, per message, 1,000 / 100"
awk -v one="${P[one]}" -v fs="${P[full.send]}" -v ts="${P[tenth.send]}" -v fd="${P[full.drain]}" \
  -v td="${P[tenth.drain]}" 'BEGIN {
    printf "  send:  %7.3f ms / %7.3f ms (linear: equal)\n", (fs - one) / 1000 * 1000, (ts - one) / 100 * 1000
    printf "  drain: %7.3f ms / %7.3f ms (linear: equal)\n", (fd - one) / 1000 * 1000, (td - one) / 100 * 1000
  }'
echo
if [[ $failed == 0 ]]; then
  echo "Summary: every goal of wiregate met."
else
  echo "Summary: $failed goal(s) of wiregate not met."
fi
