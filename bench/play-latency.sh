#!/usr/bin/env bash
# Knob and start button to the speaker through a private sound server with a null sink
# (PulseAudio, or PipeWire played natively), on an idle machine and under load; and the
# longest quiet stretch in a steady tone while the knob turns (a dropout shows as one).
# Usage: bench/play-latency.sh [BUILD_DIR] [TRIALS] [pulse|pipewire]
#   QUANTUM=N   (pipewire) the graph's smallest quantum, as on a virtual machine (1024)
#   LOAD=CMD    the load instead of a busy loop a core, e.g. LOAD="stress-ng --cpu 2 --vm 1 --hdd 1"
# Pin the whole run (servers included) to two cores with taskset -c 0,1 bench/play-latency.sh.
set -euo pipefail
build=${1:-build}
trials=${2:-40}
server=${3:-pulse}
program=$build/bench/play_latency
[ -x "$program" ] || { echo "play-latency: no $program; build first" >&2; exit 1; }
. "$(dirname "$0")/sound-server.sh"
dir=$(mktemp -d)
load=()
cleanup() {
  for pid in "${load[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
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

echo "$server, idle machine:"
"$program" "$trials"
echo "$server, ${LOAD:-every core busy}:"
if [ -n "${LOAD:-}" ]; then
  setsid $LOAD >/dev/null 2>&1 &
  load+=($!)
else
  for _ in $(seq "$(nproc)"); do
    yes >/dev/null &
    load+=($!)
  done
fi
sleep 1
"$program" "$trials"
