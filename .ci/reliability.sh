#!/usr/bin/env bash
# Reliability checks beyond the test suite, run by CI after the tests:
#  1. the shipped gateway under strace's fault injection on the sample BBS:
#     every write fails in turn with no space, and every fsync and rename in
#     turn kills it; a clean run must then finish the work with nothing
#     lost, nothing partial, and messages doubled only when the cut fell
#     between their netmail rename and the marking of their group: never
#     more than one group (64), and none when a failed write ends the run
#     (it marks the messages already whole first), unless the write was one
#     of the marks (pwrite64);
#  2. every parser under libFuzzer with AddressSanitizer and
#     UndefinedBehaviorSanitizer, for FUZZ_SECONDS each (default 30), from the
#     seed corpora in fuzz/corpus/; FUZZ_SECONDS=0 skips them.
# Uses the default build (build/), making it when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
fuzz_seconds=${FUZZ_SECONDS:-30}

# libFuzzer and the sanitizers' runtimes come with libclang-rt-dev; the HTML
# converter needs libxml2.
source .ci/install_missing.sh
install_missing -- strace clang libclang-rt-dev libxml2-dev

if [ ! -x build/gateway/wirepost ] || [ ! -x build/tools/make_sample_bbs ]; then
  cmake --preset default
  cmake --build --preset default --target wirepost make_sample_bbs
fi
wirepost=$root/build/gateway/wirepost
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== the gateway under strace's fault injection"
fresh() {  # lays out the sample BBS in $work/bbs and enters its gateway directory
  rm -rf "$work/bbs"
  "$root/build/tools/make_sample_bbs" "$work/bbs" >/dev/null
  cd "$work/bbs/c/WIREPOST"
}
# The finished netmail messages, by content. A temporary WPMSGn.TMP that a
# kill left is no message: no tosser takes it.
sums() { (cd ../FD/NETMAIL && for f in *; do
  case $f in *.TMP) ;; *) [ -f "$f" ] && md5sum <"$f" | cut -c1-32 ;; esac; done) | sort; }

fresh
"$wirepost" </dev/null >/dev/null 2>&1
reference=$(sums)
expected_count=$(echo "$reference" | wc -l)
fresh
strace -f -qq -o "$work/trace" -e trace=write,pwrite64,fsync,rename,renameat2 "$wirepost" </dev/null >/dev/null 2>&1
count() { grep -cE "^([0-9]+ +)?$1\\(" "$work/trace" || true; }

points=0 window=0 failed=0
# The most messages a run marks together: one group.
group_most=64
# REQUIRES: the run just made ($1 its exit status, $2 what it should be, $4
# the most messages it may leave to be sent twice).
check_pair() {
  local status=$1 want=$2 what=$3 most_doubled=$4
  points=$((points + 1))
  if [ "$want" != any ] && [ "$status" != "$want" ]; then
    echo "$what: exit status $status, expected $want"; failed=$((failed + 1)); return
  fi
  # Nothing partial: every finished name holds one of the reference messages.
  local s
  for s in $(sums); do
    grep -qx "$s" <<<"$reference" || { echo "$what: a netmail file that is not a whole message"; failed=$((failed + 1)); return; }
  done
  if ! "$wirepost" </dev/null >/dev/null 2>&1; then
    echo "$what: the clean run after it failed"; failed=$((failed + 1)); return
  fi
  local after distinct doubled
  after=$(sums)
  distinct=$(echo "$after" | uniq | wc -l)
  doubled=$(echo "$after" | uniq -d | wc -l)
  if [ "$distinct" != "$expected_count" ] || [ "$(echo "$after" | uniq -c | awk '$1 > 2' | wc -l)" -gt 0 ] ||
    [ "$doubled" -gt "$most_doubled" ]; then
    echo "$what: messages lost, or more than $most_doubled doubled:"; echo "$after"; failed=$((failed + 1)); return
  fi
  [ "$(echo "$after" | wc -l)" -gt "$expected_count" ] && window=$((window + 1))
  return 0
}

for call in write pwrite64; do
  for ((n = 1; n <= $(count $call); n++)); do
    fresh
    set +e
    strace -f -qq -o /dev/null -e trace=$call -e inject=$call:error=ENOSPC:when=$n "$wirepost" </dev/null >/dev/null 2>&1
    status=$?
    set -e
    if [ $call = write ]; then most=0; else most=$group_most; fi
    check_pair $status 61 "ENOSPC at $call $n" $most
  done
done
for call in fsync rename renameat2; do
  for ((n = 1; n <= $(count $call); n++)); do
    fresh
    set +e
    # In a subshell that outlives strace, so that the shell's note of the
    # kill goes nowhere.
    (strace -f -qq -o /dev/null -e trace=$call -e inject=$call:signal=SIGKILL:when=$n "$wirepost" </dev/null >/dev/null
     exit $?) 2>/dev/null
    status=$?
    set -e
    check_pair $status any "SIGKILL at $call $n" $group_most
  done
done
cd "$root"
echo "$points failure points of the shipped gateway, $window of them in the at-least-once window, $failed failed"
[ "$failed" = 0 ]

[ "$fuzz_seconds" -gt 0 ] || exit 0  # FUZZ_SECONDS=0: no fuzzing
echo "== the parsers under libFuzzer, ${fuzz_seconds}s each"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWIREPOST_TESTS=OFF -DWIREPOST_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined >/dev/null
targets=(gateway_config bulletin_config log_scan mail_tips outbound names html_text inbound_mail stored_message)
cmake --build build-fuzz --target "${targets[@]/%/_fuzzer}"
for target in "${targets[@]}"; do
  corpus="$work/corpus-$target"
  mkdir -p "$corpus"
  # Absolute paths: the targets work in a directory of their own.
  # A mail needs room for its headers and a MIME part or two.
  max_len=4096
  [ "$target" = inbound_mail ] && max_len=8192
  "$root/build-fuzz/fuzz/${target}_fuzzer" -max_total_time="$fuzz_seconds" -max_len="$max_len" -rss_limit_mb=2048 \
    -artifact_prefix="$root/build-fuzz/${target}-" "$corpus" "$root/fuzz/corpus/$target" 2>"$work/fuzz.log" ||
    { tail -40 "$work/fuzz.log"; echo "$target: a crash, saved in build-fuzz/"; exit 1; }
  grep -E '^Done [0-9]+ runs' "$work/fuzz.log" | sed "s/^/$target: /"
done
