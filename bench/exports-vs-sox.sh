#!/usr/bin/env bash
# Times tonegen's exports of the measurement signals against sox making the same signal
# with synth: 48 kHz stereo 24-bit, a tone, a log sweep, white, pink and brown noise, each
# 60 s and 10 min long, the two programs in alternation. Prints each one's median time and
# tonegen's over sox's (the goal: at most 1), and the largest peak memory (resident set)
# tonegen's runs took (the goal for 10 minutes: under 64 MiB).
# Usage: bench/exports-vs-sox.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-3}
tonegen=$build/bin/tonegen
[ -x "$tonegen" ] || { echo "exports-vs-sox: no $tonegen; build first" >&2; exit 1; }
command -v sox >/dev/null || { echo "exports-vs-sox: sox is not installed (scripts/install-deps)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "exports-vs-sox: /usr/bin/time is not installed (scripts/install-deps)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

now() { date +%s%N; }
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# name, tonegen's options, sox's synth
signals=(
  "tone|-f 1000|sine 1000"
  "log sweep|--sweep 20:20000|sine 20/20000"
  "white noise|-w white|whitenoise"
  "pink noise|-w pink|pinknoise"
  "brown noise|-w brown|brownnoise"
)
printf '%-12s %6s %10s %10s %6s %12s\n' signal length tonegen/s sox/s ratio tonegen/MiB
for seconds in 60 600; do
  for signal in "${signals[@]}"; do
    IFS='|' read -r name ours theirs <<<"$signal"
    t=() s=() peak=0
    for ((i = 0; i < runs; i++)); do
      t0=$(now)
      # shellcheck disable=SC2086
      /usr/bin/time -f %M -o "$dir/rss" "$tonegen" $ours -d ${seconds}s -r 48000 -b 24 -s -o "$dir/t.wav"
      t1=$(now)
      # shellcheck disable=SC2086
      /usr/bin/time -f %M -o "$dir/sox-rss" sox -n -r 48000 -b 24 -c 2 "$dir/s.wav" synth $seconds $theirs 2>/dev/null
      t2=$(now)
      peak=$(awk -v a="$peak" '{ print ($1 > a ? $1 : a) }' "$dir/rss")
      t+=("$(((t1 - t0) / 1000000))") s+=("$(((t2 - t1) / 1000000))")
      rm -f "$dir/t.wav" "$dir/s.wav"
    done
    mt=$(printf '%s\n' "${t[@]}" | median) ms=$(printf '%s\n' "${s[@]}" | median)
    printf '%-12s %5ss %10.3f %10.3f %6.2f %12.1f\n' "$name" "$seconds" "$(awk -v x="$mt" 'BEGIN { print x / 1000 }')" \
      "$(awk -v x="$ms" 'BEGIN { print x / 1000 }')" "$(awk -v a="$mt" -v b="$ms" 'BEGIN { printf "%.2f", a / b }')" \
      "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
  done
done

# The analyser's signals that the command line takes, 10 minutes each: peak memory only.
extras=(
  "-w pink --band 100:10000"
  "-w white --periodic 65536"
  "--multitone 20:20000:31 --fft 65536"
  "--imd smpte"
  "-f 1000 -w square --duty 25"
  "-f 1000 --burst 10:100"
  "-f 1000 --mod am:100:50"
  "--jtest"
  "-f 1000 --dither tpdf"
)
printf '\n%-40s %12s\n' "10 min, 48 kHz stereo 24-bit" tonegen/MiB
for ours in "${extras[@]}"; do
  # shellcheck disable=SC2086
  if /usr/bin/time -f %M -o "$dir/rss" "$tonegen" $ours -d 600s -r 48000 -b 24 -s -o "$dir/t.wav" 2>/dev/null; then
    printf '%-40s %12.1f\n' "$ours" "$(awk '{ print $1 / 1024 }' "$dir/rss")"
  else
    printf '%-40s %12s\n' "$ours" "(refused)"
  fi
  rm -f "$dir/t.wav"
done
