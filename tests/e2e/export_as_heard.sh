#!/usr/bin/env bash
# "Auswahl wie gehört speichern..." from the real window: a 4-second 440 Hz tone, slowed to
# 0.5 with Ctrl+Shift+F11 five times (the pitch field coupled), exported with Ctrl+Shift+S
# through the save dialog as WAV. The file lasts 8 seconds and holds the tone at 440 Hz,
# read by sox.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_setup
e2e_atspi_setup
mkdir -p "$E2E_WORK/program"
cp "$1" "$E2E_WORK/program/sonvira"
e2e_sound_file "$E2E_WORK/tone.wav" tone 4
e2e_start_sonvira "$E2E_WORK/program/sonvira" "$E2E_WORK/tone.wav"
e2e_half_speed
sleep 0.5
# A key of the window itself: it needs the keyboard focus.
timeout 5 xdotool windowfocus --sync "$SONVIRA_WINDOW" || e2e_fail "could not focus the window"
e2e_key ctrl+shift+s
sleep 1
# The save dialog, driven as e2e_save_wav drives it.
timeout 10 xdotool type --delay 10 "$E2E_WORK/heard" || e2e_fail "could not type the name"
e2e_key Tab   # to the file type
e2e_key Down  # "WAV-Datei"
e2e_press "Speichern"
saved=
for _ in $(seq 300); do
  saved=$(ls "$E2E_WORK"/heard.wav "$E2E_WORK"/heard.WAV 2>/dev/null | head -1) && [ -n "$saved" ] && break
  sleep 0.1
done
[ -n "$saved" ] || e2e_fail "no WAV file written"
sleep 0.5  # renamed into place only when complete

length=$(timeout 10 soxi -D "$saved") || e2e_fail "soxi cannot read $saved"
channels=$(timeout 10 soxi -c "$saved")
rate=$(timeout 10 soxi -r "$saved")
# The rough frequency sox reports from the zero crossings.
frequency=$(timeout 20 sox "$saved" -n remix 1 stat 2>&1 | awk '/Rough   frequency/ { print $3 }')
echo "length $length s, $channels channels, $rate Hz, tone $frequency Hz"
[ "$channels" = 2 ] && [ "$rate" = 44100 ] || e2e_fail "not 44.1 kHz stereo"
awk -v l="$length" 'BEGIN { exit !(l > 7.95 && l < 8.05) }' || e2e_fail "length $length s, not 8 s"
awk -v f="$frequency" 'BEGIN { exit !(f > 430 && f < 450) }' || e2e_fail "tone at $frequency Hz, not 440 Hz"
kill -0 "$SONVIRA_PID" || e2e_fail "the program ended"
