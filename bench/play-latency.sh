#!/usr/bin/env bash
# Knob and start button to the speaker through a private sound server with a null sink
# (PulseAudio, or PipeWire played natively), on an idle machine and under load; and the
# longest quiet stretch in a steady tone while the knob turns (a dropout shows as one).
# Usage: bench/play-latency.sh [BUILD_DIR] [TRIALS] [pulse|pipewire]
#   QUANTUM=N   (pipewire) the graph's smallest quantum, as on a virtual machine (1024)
#   LOAD=CMD    the load instead of a busy loop a core, e.g. LOAD="stress-ng --cpu 2 --vm 1 --hdd 1"
#   RUNS=N      N runs, each idle and then loaded, on the same server, and a table of them: the
#               quiet stretches while the knob turned, and the latency's median and 95 %
# Pin the whole run (servers included) to two cores with taskset -c 0,1 bench/play-latency.sh.
set -euo pipefail
build=${1:-build}
trials=${2:-40}
server=${3:-pulse}
program=$build/bench/play_latency
[ -x "$program" ] || { echo "play-latency: no $program; build first" >&2; exit 1; }
. "$(dirname "$0")/sound-server.sh"
dir=$(mktemp -d)
runs=${RUNS:-1}
load=()
stop_load() {
  local pid
  for pid in "${load[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
  for pid in "${load[@]}"; do wait "$pid" 2>/dev/null || true; done
  load=()
}
cleanup() {
  stop_load
  sound_server_stop
  rm -rf "$dir"
}
trap cleanup EXIT
sound_server_start "$server" "$dir/server"
if [ "$server" = pipewire ]; then
  # The recorder asks for fragments of the graph's quantum, so as not to pull it down.
  export PLAY_LATENCY_FRAGMENT_MS=5
  [ -z "${QUANTUM:-}" ] || pw-metadata -n settings 0 clock.min-quantum "$QUANTUM" >/dev/null
  [ -z "${QUANTUM:-}" ] || export PLAY_LATENCY_FRAGMENT_MS=$((QUANTUM * 1000 / 48000))
fi

start_load() {
  if [ -n "${LOAD:-}" ]; then
    mkdir -p "$dir/load"
    (cd "$dir/load" && exec setsid $LOAD >/dev/null 2>&1) &
    load+=($!)
  else
    for _ in $(seq "$(nproc)"); do
      yes >/dev/null &
      load+=($!)
    done
  fi
  sleep 1
}

# One line a run and condition: "CONDITION MEDIAN P95 QUIET_MS".
rows=$dir/rows
: > "$rows"
play() {
  "$program" "$trials" | tee "$dir/out"
  awk -v c="$1" '
    /^knob to speaker:/ { for (i = 1; i <= NF; ++i) { if ($i == "median") m = $(i + 1); if ($i == "95%") p = $(i + 2) } }
    /^dropouts:/ { for (i = 1; i <= NF; ++i) if ($i == "while") q = $(i - 5) }
    END { print c, m, p, q }' "$dir/out" >> "$rows"
}

for ((run = 1; run <= runs; run++)); do
  [ "$runs" -eq 1 ] || echo "== run $run of $runs"
  echo "$server, idle machine:"
  play idle
  start_load
  echo "$server, ${LOAD:-every core busy}:"
  play loaded
  stop_load
done

# The median of a column of the rows of a condition, and its range.
spread() {
  awk -v c="$1" -v k="$2" '$1 == c { print $k }' "$rows" | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.1f ms (%.1f to %.1f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
if [ "$runs" -gt 1 ]; then
  echo
  echo "$server${QUANTUM:+, clock.min-quantum $QUANTUM}, $runs runs of $trials knob steps (latency) and 10 s of knob steps (quiet stretches):"
  for condition in idle loaded; do
    awk -v c="$condition" '$1 == c { quiet = quiet sprintf("%s%.1f", n++ ? " " : "", $4); if ($4 >= 1) ++gaps }
      END { printf "  %-7s runs with a quiet stretch of 1 ms or more: %d of %d (longest a run: %s ms)\n", c, gaps, n, quiet }' "$rows"
    echo "          knob to speaker, median $(spread "$condition" 2), 95 % $(spread "$condition" 3)"
  done
fi
