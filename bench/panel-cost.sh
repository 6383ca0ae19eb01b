#!/usr/bin/env bash
# What the front panel costs while an endless tone plays: soundgen runs on a private
# Openbox/Xvfb desktop, the start button is pressed with the real mouse, and the CPU time
# of soundgen (all its threads, and its audio thread alone) and of the X server over the
# same stretch is printed as a share of one core, then the median and range of the runs
# with the machine's load average. The time is the scheduler's own count in nanoseconds
# (/proc/PID/task/*/schedstat): utime and stime are sampled at the clock tick, too coarse
# for a process that wakes briefly a hundred times a second. The sound goes to SDL's dummy
# driver, or to a private sound server (pulse: through SDL; pipewire: natively), whose CPU
# time is then counted too. The figures move a good deal with what else the machine does:
# compare builds by alternating runs.
# Usage: bench/panel-cost.sh [BUILD_DIR] [SECONDS] [RUNS] [dummy|pulse|pipewire]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
seconds=${2:-20}
runs=${3:-3}
output=${4:-dummy}
soundgen=$build/bin/soundgen
[ -x "$soundgen" ] || { echo "panel-cost: no $soundgen; build first" >&2; exit 1; }
desktop=$here/scripts/desktop-test-server
. "$here/bench/sound-server.sh"
dir=$(mktemp -d)
pid=
cleanup() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  sound_server_stop
  "$desktop" stop "$dir/openbox" >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT

"$desktop" start openbox "$dir/openbox" >/dev/null
servers=()
if [ "$output" = dummy ]; then
  export SDL_AUDIODRIVER=dummy
else
  sound_server_start "$output" "$dir/server"
  mapfile -t servers < <(sound_server_pids)
fi
xvfb=$(cat "$dir/openbox/xvfb.pid")
in_desktop() { "$desktop" run "$dir/openbox" "$@"; }

# Nanoseconds of CPU time a process has used, all its threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f", s }'; }
# The same for its SDL audio thread alone.
audio_ns() {
  local task s=0
  for task in /proc/"$1"/task/*; do
    # SDL names its audio thread; PipeWire's data thread runs under real-time scheduling.
    case $(cat "$task/comm") in SDLAudio*) s=$((s + $(cut -d' ' -f1 "$task/schedstat"))) ;; *)
      [ "$(awk '{ print $41 }' "$task/stat")" = 1 ] && s=$((s + $(cut -d' ' -f1 "$task/schedstat"))) ;;
    esac
  done
  echo "$s"
}

servers_ns() { local p s=0; for p in "${servers[@]}"; do s=$((s + $(cpu_ns "$p"))); done; echo "$s"; }

share() { awk -v t="$1" -v s="$2" 'BEGIN { printf "%.2f", 100 * t / 1e9 / s }'; }

# Every run's soundgen share, by strip: "WIDTH SHARE" lines.
shares=$dir/shares

measure() {
  local a0 s0 x0 t0 a1 s1 x1 t1 v0 v1 elapsed total server=
  a0=$(cpu_ns "$pid") s0=$(audio_ns "$pid") x0=$(cpu_ns "$xvfb") v0=$(servers_ns) t0=$(date +%s%N)
  sleep "$seconds"
  a1=$(cpu_ns "$pid") s1=$(audio_ns "$pid") x1=$(cpu_ns "$xvfb") v1=$(servers_ns) t1=$(date +%s%N)
  elapsed=$(awk -v n=$((t1 - t0)) 'BEGIN { print n / 1e9 }')
  total=$(share $((a1 - a0)) "$elapsed")
  echo "$2 $total $(share $((a1 - a0 + v1 - v0)) "$elapsed")" >> "$shares"
  [ ${#servers[@]} -eq 0 ] || server=", $output server $(share $((v1 - v0)) "$elapsed") %"
  echo "$1: soundgen $total % of a core (audio thread $(share $((s1 - s0)) "$elapsed") %), Xvfb $(share $((x1 - x0)) "$elapsed") %$server"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

for ((run = 1; run <= runs; run++)); do
  # Stored choices of the user stay out of it: a settings directory of its own.
  "$desktop" run "$dir/openbox" env XDG_CONFIG_HOME="$dir/config" "$soundgen" >/dev/null 2>&1 &
  pid=$!
  win=$(in_desktop timeout 10 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) \
    || { echo "panel-cost: no window of soundgen appeared" >&2; exit 1; }
  # The start button, with the pointer then moved off the window so no hover repaints count.
  in_desktop xdotool mousemove --window "$win" 113 614 sleep 0.1 click 1 sleep 1 mousemove 1000 10 sleep 1
  # The window grows by the run strip once the endless tone is on.
  in_desktop xwininfo -id "$win" | grep -q 'Height: 699' || { echo "panel-cost: the tone did not start" >&2; exit 1; }
  measure "run $run, run strip 211 px" 211
  # The extras panel widens the run strip to 500 px: a segment for every step.
  in_desktop xdotool mousemove --window "$win" 179 31 sleep 0.1 click 1 sleep 1 mousemove 1000 10 sleep 1
  measure "run $run, run strip 500 px" 500
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
for width in 211 500; do
  for column in 2 3; do
    [ "$column" = 2 ] && who=soundgen || who="soundgen + $output server"
    [ "$column" = 2 ] || [ ${#servers[@]} -gt 0 ] || continue
    awk -v w="$width" -v c="$column" '$1 == w { print $c }' "$shares" | sort -n | awk -v w="$width" -v who="$who" '
      { v[NR] = $1 }
      END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "run strip %s px: %s median %.2f %% of a core (%.2f to %.2f, %d runs)\n", w, who, m, v[1], v[NR], NR }'
  done
done
