# Shared by the benchmark scripts, which source it: timing one run, and
# judging a workload's rounds against its goal.
# The sourcing script sets measure (bench_measure) and failed (a count).

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
largest() { sort -g | tail -n 1; }

# run_once [-i INPUT] DIR COMMAND ARGS...: one timed run, "SECONDS PEAK_KIB";
# a failed run ends the benchmark.
run_once() {
  local seconds peak status
  read -r seconds peak status < <("$measure" "$@")
  if [[ $status != 0 ]]; then
    echo "$* failed with exit status $status" >&2
    exit 1
  fi
  echo "$seconds $peak"
}

header() {
  printf '%-34s %11s %11s %7s  %-16s %s\n' workload product minimal ratio goal "peak memory of limit"
}

# judge NAME GOAL_RATIO GOAL_PLUS_SECONDS MEMORY_KIB: from the arrays product,
# minimal, peaks and minimal_peaks of the rounds just run, sets product_s,
# minimal_s and peak_kib, prints the workload's line and counts a goal not
# met in failed. A goal of 0 prints the figures without judging them.
product_s=0 minimal_s=0 peak_kib=0
judge() {
  local name=$1 goal=$2 plus=$3 memory=$4 minimal_peak
  product_s=$(printf '%s\n' "${product[@]}" | median)
  minimal_s=$(printf '%s\n' "${minimal[@]}" | median)
  peak_kib=$(printf '%s\n' "${peaks[@]}" | largest)
  minimal_peak=$(printf '%s\n' "${minimal_peaks[@]}" | largest)
  awk -v n="$name" -v p="$product_s" -v m="$minimal_s" -v g="$goal" -v plus="$plus" \
    -v k="$peak_kib" -v mk="$minimal_peak" -v limit="$memory" 'BEGIN {
      goal = g == 0 ? "-" : plus > 0 ? sprintf("<= %g x + %g ms", g, plus * 1000) : sprintf("<= %g", g)
      ok = p <= g * m + plus && k <= limit
      printf "%-34s %9.4f s %9.4f s %7.2f  %-16s %6.1f MiB of %5.1f (minimal %4.1f)  %s\n",
        n, p, m, p / m, goal, k / 1024, limit / 1024, mk / 1024, g == 0 ? "" : ok ? "met" : "NOT MET"
    }'
  if [[ $goal != 0 ]] && ! awk -v p="$product_s" -v m="$minimal_s" -v g="$goal" -v plus="$plus" -v k="$peak_kib" \
    -v limit="$memory" 'BEGIN { exit !(p <= g * m + plus && k <= limit) }'; then
    failed=$((failed + 1))
  fi
}
