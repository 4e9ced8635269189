#!/usr/bin/env bash
# "Nur Bass" chosen with F9 before playing a 100 Hz + 2 kHz mix, with each engine: the
# 100 Hz tone is heard and the 2 kHz tone is at least 24 dB below it. A copy of the program
# in a folder of its own, whose settings.conf chooses the engine.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_setup
mkdir -p "$E2E_WORK/program"
cp "$1" "$E2E_WORK/program/sonvira"
e2e_sound_file "$E2E_WORK/mix.wav" bassmix 4
status=0
for highQuality in true false; do
  printf 'playback.high_quality=%s\n' "$highQuality" >"$E2E_WORK/program/settings.conf"
  e2e_start_sonvira "$E2E_WORK/program/sonvira" "$E2E_WORK/mix.wav"
  timeout 5 xdotool windowfocus --sync "$SONVIRA_WINDOW" || e2e_fail "could not focus the window"
  e2e_key F9
  e2e_key F11
  sleep 1
  e2e_record_start "$E2E_WORK/bass_$highQuality.raw"
  sleep 2
  e2e_record_stop
  kill -0 "$SONVIRA_PID" || e2e_fail "program ended while playing"
  echo "High quality $highQuality:"
  e2e_analyse drop "$E2E_WORK/bass_$highQuality.raw" 100 2000 24 || status=1
  kill "$SONVIRA_PID"
  wait "$SONVIRA_PID" 2>/dev/null || true
  SONVIRA_PID=
done
[ $status -eq 0 ] || e2e_fail "the treble was not filtered out"
