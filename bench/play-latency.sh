#!/usr/bin/env bash
# Knob and start button to the speaker through a private PulseAudio server with a null
# sink, on an idle machine and with both cores kept busy; and the longest quiet stretch in
# a steady tone while the knob turns (a dropout shows as one).
# Usage: bench/play-latency.sh [BUILD_DIR] [TRIALS]
set -euo pipefail
build=${1:-build}
trials=${2:-40}
program=$build/bench/play_latency
[ -x "$program" ] || { echo "play-latency: no $program; build first" >&2; exit 1; }
dir=$(mktemp -d)
load=()
cleanup() {
  for pid in "${load[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$(dirname "$0")/../scripts/pulse-test-server" stop "$dir" >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
"$(dirname "$0")/../scripts/pulse-test-server" start "$dir" >/dev/null
export PULSE_SERVER=unix:$dir/run/native PULSE_CLIENTCONFIG=$dir/client.conf SDL_AUDIODRIVER=pulseaudio

echo "idle machine:"
"$program" "$trials"
echo "both cores busy:"
for _ in $(seq "$(nproc)"); do
  yes >/dev/null &
  load+=($!)
done
"$program" "$trials"
