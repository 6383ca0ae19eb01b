# Sourced by the sound benchmarks: a private sound server of either kind, with this shell's
# clients pointed at it.
#   sound_server_start pulse|pipewire DIR   starts it (pipewire: PipeWire, WirePlumber and
#                                           pipewire-pulse, a 48 kHz null sink "test_sink")
#   sound_server_stop                       stops it
#   sound_server_pids                       its processes, one a line (for their CPU time)
# On PulseAudio the programs play through SDL's pulseaudio driver; on PipeWire they choose
# PipeWire itself, as they do on a desktop that runs it. pulse clients (parecord, sox) reach
# either through PULSE_SERVER.
sound_server_kind= sound_server_dir=
sound_server_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/../scripts" && pwd)

sound_server_start() {
  sound_server_kind=$1 sound_server_dir=$2
  case $sound_server_kind in
    pulse)
      "$sound_server_scripts/pulse-test-server" start "$sound_server_dir" >/dev/null
      export PULSE_SERVER=unix:$sound_server_dir/run/native PULSE_CLIENTCONFIG=$sound_server_dir/client.conf
      export SDL_AUDIODRIVER=pulseaudio
      ;;
    pipewire)
      "$sound_server_scripts/pipewire-test-server" start "$sound_server_dir" >/dev/null
      eval "$("$sound_server_scripts/pipewire-test-server" env "$sound_server_dir")"
      export XDG_RUNTIME_DIR
      unset SDL_AUDIODRIVER
      ;;
    *) echo "sound server: pulse or pipewire, not '$sound_server_kind'" >&2; return 2 ;;
  esac
}

sound_server_stop() {
  [ -n "$sound_server_kind" ] || return 0
  case $sound_server_kind in
    pulse) "$sound_server_scripts/pulse-test-server" stop "$sound_server_dir" >/dev/null 2>&1 || true ;;
    pipewire) "$sound_server_scripts/pipewire-test-server" stop "$sound_server_dir" >/dev/null 2>&1 || true ;;
  esac
  sound_server_kind=
}

sound_server_pids() {
  case $sound_server_kind in
    pulse) cat "$sound_server_dir/run/pid" ;;
    pipewire) pgrep -g "$(cat "$sound_server_dir/session.pid")" -x 'pipewire|wireplumber|pipewire-pulse' ;;
  esac
}
