#!/usr/bin/env bash
# Delay from a seek key (Home while playing) to the new position being heard, with each
# engine, with the real program (Release build) under Xvfb and a private PulseAudio
# server (see seek_delay.py). Prints its figures.
#
#   bench/e2e/seek_delay.sh [path/to/sonvira]
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/e2e/bench_lib.sh
bench_setup "${1:-}"
folder=$E2E_WORK/program
mkdir -p "$folder"
cp "$program" "$folder/sonvira"
e2e_sound_file "$E2E_WORK/steps.wav" steps 10
for highQuality in false true; do
  printf 'playback.high_quality=%s\n' "$highQuality" >"$folder/settings.conf"
  e2e_start_sonvira "$folder/sonvira" "$E2E_WORK/steps.wav"
  timeout 5 xdotool windowfocus --sync "$SONVIRA_WINDOW"
  e2e_key F11
  echo "High quality $highQuality:"
  timeout 300 python3 bench/e2e/seek_delay.py "$E2E_SINK.monitor" "${SONVIRA_BENCH_TRIALS:-6}"
  kill "$SONVIRA_PID"
  wait "$SONVIRA_PID" 2>/dev/null || true
  SONVIRA_PID=
done
