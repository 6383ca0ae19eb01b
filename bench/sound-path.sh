#!/usr/bin/env bash
# tonegen's sound path through a real sound server of its own (PulseAudio, or PipeWire,
# which tonegen plays to natively), beside sox through the same server in the same run, and
# on PipeWire beside pw-play too:
#  - load: a 6 s play of 1000 Hz under stress-ng (4 busy loops, 2 memory thrashers, 1 disk
#    writer), ROUNDS rounds each; the sound lost in gaps at the sink, summed, and the exit
#    codes;
#  - purity: a precise 1000 Hz and 19000 Hz sine exported (tonegen's 96000 Hz and 44100 Hz,
#    16 bit), played once and endlessly by tonegen and the 96000 Hz file played by sox (as
#    it is, and converted to the sink's rate by sox), into null sinks of 44100, 48000 and
#    96000 Hz; THD+N and level of what each sink's monitor received, beside the files' own;
#  - cost: an endless 1000 Hz tone into the 48000 Hz sink for SECONDS; CPU (utime + stime,
#    as a share of one core, and the scheduler's nanoseconds) and voluntary context
#    switches a second, of the player and of the server; the panel too when soundgen is
#    built (on a private Openbox desktop, its start button pressed); on PipeWire pw-play
#    also at the panel's 512-frame cycles (pw-play-512).
# On PipeWire the graph runs at 48000 Hz, so purity is measured at that sink only, and the
# server's cost is that of pipewire, wireplumber and pipewire-pulse together.
# Each program keeps its own buffering: PULSE_LATENCY_MSEC is unset.
# Usage: bench/sound-path.sh [BUILD_DIR] [ROUNDS] [SECONDS] [pulse|pipewire]
#   PARTS="load purity cost"   the parts to run (all by default), e.g. PARTS=cost
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
rounds=${2:-3}
seconds=${3:-20}
kind=${4:-pulse}
parts=" ${PARTS:-load purity cost} "
part() { [[ $parts == *" $1 "* ]]; }
tonegen=$build/bin/tonegen
soundgen=$build/bin/soundgen
measure=$build/bench/sound_path_measure
for tool in "$tonegen" "$measure"; do
  [ -x "$tool" ] || { echo "sound-path: no $tool; build tonegen_cli and sound_path_measure first" >&2; exit 1; }
done
for tool in stress-ng sox parecord pactl; do
  command -v "$tool" >/dev/null || { echo "sound-path: no $tool (scripts/install-deps)" >&2; exit 1; }
done

. "$here/bench/sound-server.sh"
dir=$(mktemp -d)
unset PULSE_LATENCY_MSEC
load= rec= player= desktop_up=
cleanup() {
  [ -z "$player" ] || kill -KILL "$player" 2>/dev/null || true
  [ -z "$rec" ] || kill -INT "$rec" 2>/dev/null || true
  [ -z "$load" ] || { kill -INT -- "-$load" 2>/dev/null; sleep 1; kill -KILL -- "-$load" 2>/dev/null; } || true
  [ -z "$desktop_up" ] || "$here/scripts/desktop-test-server" stop "$dir/desktop" >/dev/null 2>&1 || true
  sound_server_stop
  rm -rf "$dir"
}
trap cleanup EXIT

sound_server_start "$kind" "$dir/server"
mapfile -t servers < <(sound_server_pids)
rates=(44100 48000 96000)
[ "$kind" = pulse ] || rates=(48000)
for r in "${rates[@]}"; do
  # A description of its own: SDL knows the default sink by it.
  pactl load-module module-null-sink sink_name=path_$r rate=$r format=float32le channels=2 \
    sink_properties=device.description=path_$r >/dev/null
done
use_sink() { pactl set-default-sink "path_$1"; }

# Records sink RATE's monitor into FILE in the background, returning once sound flows:
# started before the player, it holds the sink at its rate.
record_start() {
  local file=$1 rate=$2
  parecord --device="path_$rate.monitor" --rate="$rate" --format=float32le --channels=2 \
    --file-format=wav --latency-msec=10 "$file" &
  rec=$!
  for _ in $(seq 1 150); do
    [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -gt $((rate * 2)) ] && return 0
    sleep 0.1
  done
  echo "sound-path: no sound from path_$rate.monitor" >&2
  exit 1
}
record_stop() { kill -INT "$rec"; wait "$rec" || true; rec=; }

# THD+N and level of a recording; one that cannot be measured is kept in the build folder.
purity() {
  "$measure" purity "$1" "$2" && return 0
  cp "$1" "$build/sound-path-unmeasured-$(basename "$1")"
  echo "n/a n/a"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# ---- load ----------------------------------------------------------------------------------
declare -A lost codes longest
if part load; then
echo "== under load: stress-ng --cpu 4 --vm 2 --hdd 1, $rounds rounds of a 6 s 1000 Hz play (48000 Hz sink)"
use_sink 48000
mkdir -p "$dir/load"
setsid stress-ng --cpu 4 --vm 2 --hdd 1 --timeout 900s --temp-path "$dir/load" >/dev/null 2>&1 &
load=$!
sleep 3
for who in tonegen sox; do lost[$who]=0 codes[$who]= longest[$who]=0; done
for ((round = 1; round <= rounds; round++)); do
  for who in tonegen sox; do
    record_start "$dir/load.wav" 48000
    code=0
    if [ "$who" = tonegen ]; then
      "$tonegen" -p -d 6s -f 1000 2>"$dir/err" || code=$?
    else
      sox -q -n -t pulseaudio default synth 6 sine 1000 2>"$dir/err" || code=$?
    fi
    sleep 0.3
    record_stop
    read -r heard gap long count < <("$measure" gaps "$dir/load.wav")
    printf '  round %d %-7s exit %d, heard %8.1f ms, lost %6.2f ms in %d gaps (longest %.2f ms), load %s\n' \
      "$round" "$who" "$code" "$heard" "$gap" "$count" "$long" "$(cut -d' ' -f1 /proc/loadavg)"
    [ "$code" -eq 0 ] || sed 's/^/    /' "$dir/err"
    lost[$who]=$(awk -v a="${lost[$who]}" -v b="$gap" 'BEGIN { print a + b }')
    longest[$who]=$(awk -v a="${longest[$who]}" -v b="$long" 'BEGIN { print (b > a ? b : a) }')
    codes[$who]="${codes[$who]}$code "
  done
done
kill -INT -- "-$load" 2>/dev/null || true
wait "$load" 2>/dev/null || true
load=
# The disk worker's writes flushed before anything else is timed.
sync
sleep 3
fi

# ---- purity --------------------------------------------------------------------------------
echo "== purity at the sink: THD+N dB and level dB of full scale of 2 s sines"
purity_rows=()
part purity && for r in "${rates[@]}"; do
  use_sink "$r"
  for hz in 1000 19000; do
    # tonegen's own rate (96000 Hz) and 44100 Hz, 16 bit.
    "$tonegen" -f "$hz" -d 2s -o "$dir/file.wav"
    "$tonegen" -f "$hz" -d 2s -r 44100 -o "$dir/file44.wav"
    file=$(purity "$dir/file.wav" "$hz")
    file44=$(purity "$dir/file44.wav" "$hz")
    record_start "$dir/once.wav" "$r"
    "$tonegen" -f "$hz" -d 2s -p
    sleep 0.2
    record_stop
    once=$(purity "$dir/once.wav" "$hz")
    record_start "$dir/loop.wav" "$r"
    "$tonegen" -f "$hz" -p --loop &
    player=$!
    # Two seconds from when its stream reaches the server.
    for _ in $(seq 1 100); do
      pactl list sink-inputs 2>/dev/null | grep -q "application.process.id = \"$player\"" && break
      sleep 0.05
    done
    sleep 2
    kill -INT "$player"
    wait "$player"
    player=
    sleep 0.2
    record_stop
    loop=$(purity "$dir/loop.wav" "$hz")
    # sox plays the 96000 Hz file as it is (the server converts it), and converted to the
    # sink's rate by its own resampler.
    record_start "$dir/sox.wav" "$r"
    sox -q "$dir/file.wav" -t pulseaudio default
    sleep 0.2
    record_stop
    viasox=$(purity "$dir/sox.wav" "$hz")
    record_start "$dir/soxr.wav" "$r"
    sox -q "$dir/file.wav" -r "$r" -t pulseaudio default
    sleep 0.2
    record_stop
    viasoxr=$(purity "$dir/soxr.wav" "$hz")
    purity_rows+=("$(printf '%6d %6d | %16s | %16s | %16s | %16s | %16s | %16s' \
      "$r" "$hz" "$file" "$file44" "$once" "$loop" "$viasox" "$viasoxr")")
  done
done

# ---- cost ----------------------------------------------------------------------------------
tick=$(getconf CLK_TCK)
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
nanos() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
wakes() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'; }
# The server's figures: the sum over its processes.
server_sum() { local f=$1 p s=0; for p in "${servers[@]}"; do s=$((s + $("$f" "$p"))); done; echo "$s"; }
snapshot() { echo "$(ticks "$1") $(nanos "$1") $(wakes "$1") $(server_sum ticks) $(server_sum nanos) $(server_sum wakes) $(date +%s%N)"; }
# "program % (stat), program % (ns), program wakes/s, server % (stat), server % (ns), server wakes/s"
cost_of() {
  awk -v tick="$tick" -v a="$1" -v b="$2" 'BEGIN {
    split(a, x, " "); split(b, y, " "); t = (y[7] - x[7]) / 1e9
    printf "%.2f %.2f %.0f %.2f %.2f %.0f\n", 100 * (y[1] - x[1]) / tick / t, 100 * (y[2] - x[2]) / 1e9 / t,
      (y[3] - x[3]) / t, 100 * (y[4] - x[4]) / tick / t, 100 * (y[5] - x[5]) / 1e9 / t, (y[6] - x[6]) / t }'
}
echo "== cost: an endless 1000 Hz tone into the 48000 Hz sink, ${seconds} s, $rounds runs each"
use_sink 48000
costs=$dir/costs
: > "$costs"
measure_cost() {
  local who=$1 before after
  sleep 2
  before=$(snapshot "$player")
  sleep "$seconds"
  after=$(snapshot "$player")
  echo "$who $(cost_of "$before" "$after")" | tee -a "$costs" | sed 's/^/  /'
}
panel=
if [ -x "$soundgen" ] && command -v xdotool >/dev/null; then
  "$here/scripts/desktop-test-server" start openbox "$dir/desktop" >/dev/null && desktop_up=1 && panel=1
fi
for ((run = 1; run <= rounds; run++)); do
  "$tonegen" -f 1000 -p --loop &
  player=$!
  measure_cost tonegen
  kill -INT "$player"; wait "$player" || true; player=
  sox -q -n -t pulseaudio default synth $((seconds + 4)) sine 1000 &
  player=$!
  measure_cost sox
  kill -INT "$player" 2>/dev/null; wait "$player" || true; player=
  if [ "$kind" = pipewire ]; then
    [ -f "$dir/pw-play.wav" ] || sox -q -n -r 48000 -c 2 -b 16 "$dir/pw-play.wav" synth $((seconds + 4)) sine 1000 vol 0.5
    pw-play "$dir/pw-play.wav" &
    player=$!
    measure_cost pw-play
    kill -INT "$player" 2>/dev/null; wait "$player" || true; player=
    # pw-play asks for 100 ms, which the graph serves in 2048-frame cycles; here at the
    # panel's 512.
    pw-play --latency=512 "$dir/pw-play.wav" &
    player=$!
    measure_cost pw-play-512
    kill -INT "$player" 2>/dev/null; wait "$player" || true; player=
  fi
  if [ -n "$panel" ]; then
    "$here/scripts/desktop-test-server" run "$dir/desktop" env XDG_CONFIG_HOME="$dir/config" "$soundgen" >/dev/null 2>&1 &
    player=$!
    win=$("$here/scripts/desktop-test-server" run "$dir/desktop" timeout 10 xdotool search --sync --onlyvisible --pid "$player" | head -n 1)
    # The start button, then the pointer off the window so that no hover repaints count.
    "$here/scripts/desktop-test-server" run "$dir/desktop" xdotool mousemove --window "$win" 113 614 sleep 0.1 click 1 sleep 0.5 mousemove 1000 10
    measure_cost panel
    # The extras panel widens the run strip to 500 px: a segment for every step.
    "$here/scripts/desktop-test-server" run "$dir/desktop" xdotool mousemove --window "$win" 179 31 sleep 0.1 click 1 sleep 0.5 mousemove 1000 10
    measure_cost panel-wide
    kill -KILL "$player"; wait "$player" 2>/dev/null || true; player=
  fi
done

# ---- the table -----------------------------------------------------------------------------
if part load; then
echo
echo "load (${rounds} rounds)        lost ms  longest ms  exit codes"
for who in tonegen sox; do
  printf '  %-22s %7.2f  %10.2f  %s\n' "$who" "${lost[$who]}" "${longest[$who]}" "${codes[$who]}"
done
fi
if part purity; then
echo
echo "purity (THD+N dB, level dB)"
printf '    sink     Hz | %16s | %16s | %16s | %16s | %16s | %16s\n' "file 96000 Hz" "file 44100 Hz" "tonegen -p" \
  "tonegen --loop" "sox plays file" "sox -r SINK file"
for row in "${purity_rows[@]}"; do echo "  $row"; done
fi
echo
# program+server from the scheduler's nanoseconds: the clock-tick counts are too coarse for
# a player that wakes briefly a hundred times a second.
echo "cost (medians of $rounds runs)  program %  (ns %)  wakes/s | server %  (ns %)  wakes/s | program+server % (ns, range)"
declare -A total
for who in tonegen sox pw-play pw-play-512 panel panel-wide; do
  grep -q "^$who " "$costs" || continue
  col() { awk -v w="$who" -v c="$1" '$1 == w { print $c }' "$costs" | median; }
  total[$who]=$(awk -v w="$who" '$1 == w { print $3 + $6 }' "$costs" | median)
  range=$(awk -v w="$who" '$1 == w { print $3 + $6 }' "$costs" | sort -g | awk 'NR == 1 { a = $1 } { b = $1 } END { print a " to " b }')
  printf '  %-12s %9.2f  %6.2f  %7.0f | %8.2f  %6.2f  %7.0f | %6.2f (%s)\n' "$who" "$(col 2)" "$(col 3)" "$(col 4)" \
    "$(col 5)" "$(col 6)" "$(col 7)" "${total[$who]}" "$range"
done
# Each run's player beside the others of the same run, then the medians' ratio.
for who in tonegen panel panel-wide; do
  [ -n "${total[$who]:-}" ] || continue
  for beside in sox pw-play pw-play-512; do
    [ -n "${total[$beside]:-}" ] || continue
    runs=$(awk -v w="$who" -v o="$beside" '
      $1 == w { a[++n] = $3 + $6 } $1 == o { b[++m] = $3 + $6 }
      END { for (i = 1; i <= n && i <= m; ++i) printf "%s%.2f", (i > 1 ? " " : ""), (b[i] > 0 ? a[i] / b[i] : 0) }' "$costs")
    awk -v w="$who" -v o="$beside" -v a="${total[$who]}" -v b="${total[$beside]}" -v r="$runs" \
      'BEGIN { printf "  %s / %s, program+server: %.2fx (runs: %s)\n", w, o, (b > 0 ? a / b : 0), r }'
  done
done
