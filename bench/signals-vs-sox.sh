#!/usr/bin/env bash
# tonegen's measurement signals beside sox's, made at 48 kHz and held to the same measures
# (build/bench/signal_measure, the engine tests' own): a sweep's frequency against its law
# and its first sample, noise's octave-band slope, a level's RMS, a sine's THD+N.
#   bench/signals-vs-sox.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
tonegen=$build/bin/tonegen
measure=$build/bench/signal_measure
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

row() { printf '%-44s %-8s %s\n' "$1" "$2" "$3"; }

"$tonegen" --sweep 20:20000 -d 10s -r 48000 -b 24 -o "$dir/t_log.wav"
sox -n -r 48000 -b 24 "$dir/s_log.wav" synth 10 sine 20/20000 2>/dev/null
row "log sweep 20..20000 Hz, 10 s" tonegen "$("$measure" sweep 20 20000 log "$dir/t_log.wav")"
row "" sox "$("$measure" sweep 20 20000 log "$dir/s_log.wav")"

"$tonegen" --sweep 20:20000 --sweep-law linear -d 10s -r 48000 -b 24 -o "$dir/t_lin.wav"
sox -n -r 48000 -b 24 "$dir/s_lin.wav" synth 10 sine 20:20000 2>/dev/null
row "linear sweep 20..20000 Hz, 10 s" tonegen "$("$measure" sweep 20 20000 linear "$dir/t_lin.wav")"
row "" sox "$("$measure" sweep 20 20000 linear "$dir/s_lin.wav")"

for colour in pink brown white; do
  "$tonegen" -w $colour --seed 1 -d 20s -r 48000 -b 24 -o "$dir/t_$colour.wav"
  sox -n -r 48000 -b 24 "$dir/s_$colour.wav" synth 20 ${colour}noise 2>/dev/null
  row "$colour noise, 20 s" tonegen "$("$measure" noise $colour "$dir/t_$colour.wav")"
  row "" sox "$("$measure" noise $colour "$dir/s_$colour.wav")"
done

# sox has no RMS level: its gain is relative to a full-scale peak.
"$tonegen" -f 997 --level -20dBFS -d 1s -r 48000 -b 24 -o "$dir/t_level.wav"
sox -n -r 48000 -b 24 "$dir/s_level.wav" synth 1 sine 997 gain -20 2>/dev/null
row "997 Hz sine at -20 dBFS RMS (sox: gain -20)" tonegen "$("$measure" level "$dir/t_level.wav")"
row "" sox "$("$measure" level "$dir/s_level.wav")"
"$tonegen" -w pink --seed 1 --level -20dBFS -d 20s -r 48000 -b 24 -o "$dir/t_plevel.wav"
sox -n -r 48000 -b 24 "$dir/s_plevel.wav" synth 20 pinknoise gain -20 2>/dev/null
row "pink noise at -20 dBFS RMS (sox: gain -20)" tonegen "$("$measure" level "$dir/t_plevel.wav")"
row "" sox "$("$measure" level "$dir/s_plevel.wav")"

for bits in 24 32f; do
  "$tonegen" -f 997 -d 1s -r 48000 -b $bits -o "$dir/t_thd.wav"
  if [ $bits = 24 ]; then enc=(-b 24); else enc=(-e floating-point -b 32); fi
  sox -n -r 48000 "${enc[@]}" "$dir/s_thd.wav" synth 1 sine 997 2>/dev/null
  row "997 Hz sine, full scale, $bits" tonegen "$("$measure" thdn 997 "$dir/t_thd.wav")"
  row "" sox "$("$measure" thdn 997 "$dir/s_thd.wav")"
done
