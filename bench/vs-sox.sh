#!/usr/bin/env bash
# Times `tonegen` against sox making the same 32.767 s, 96 kHz, 16-bit stereo sine, in
# alternation, and prints the median of tonegen's time over sox's.
# Usage: bench/vs-sox.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-11}
tonegen=$build/bin/tonegen
[ -x "$tonegen" ] || { echo "vs-sox: no $tonegen; build first" >&2; exit 1; }
command -v sox >/dev/null || { echo "vs-sox: sox is not installed (scripts/install-deps)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

now() { date +%s%N; }
ratios=()
for ((i = 0; i < runs; i++)); do
  t0=$(now); "$tonegen" -f 440 -d 32767 -s -o "$dir/a.wav"; t1=$(now)
  sox -n -r 96000 -b 16 -c 2 "$dir/b.wav" synth 32.767 sine 440; t2=$(now)
  ratios+=("$(awk -v a=$((t1 - t0)) -v b=$((t2 - t1)) 'BEGIN { printf "%.4f", a / b }')")
  printf 'run %2d: tonegen %6.1f ms, sox %6.1f ms\n' "$i" \
    "$(awk -v t=$((t1 - t0)) 'BEGIN { print t / 1e6 }')" "$(awk -v t=$((t2 - t1)) 'BEGIN { print t / 1e6 }')"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "median ratio tonegen/sox: $median"
