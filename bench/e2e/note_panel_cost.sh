#!/usr/bin/env bash
# What the note panel costs while playing, with the real program (Release build) under
# Xvfb and a private PulseAudio server. Prints its figures.
#
#   bench/e2e/note_panel_cost.sh [path/to/sonvira]
#
# For each engine (standard, "Hohe Klangqualität") the program plays a 4 s tone in a loop
# once with the panel hidden and once shown (it then analyses and redraws about 20 times a
# second); the CPU use of the whole process (all threads, from /proc/<pid>/stat) is
# measured over several seconds each time. Target: the panel adds at most 5 % of one core.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/e2e/bench_lib.sh
bench_setup "${1:-}"
seconds=${SONVIRA_BENCH_SECONDS:-10}

folder=$E2E_WORK/program
mkdir -p "$folder"
cp "$program" "$folder/sonvira"
e2e_sound_file "$E2E_WORK/tremolo.wav" tremolo 4

# playing_cost <high quality: true|false> <panel: true|false>: CPU while playing, in %.
playing_cost() {
  printf 'playback.high_quality=%s\nview.note_panel=%s\n' "$1" "$2" >"$folder/settings.conf"
  e2e_start_sonvira "$folder/sonvira" "$E2E_WORK/tremolo.wav"
  e2e_key F11
  sleep 1.5
  cpu_percent "$SONVIRA_PID" "$seconds" 2
  kill "$SONVIRA_PID" 2>/dev/null || true
  wait "$SONVIRA_PID" 2>/dev/null || true
  SONVIRA_PID=
}

echo "program: $program; each figure over $seconds s (one clock tick is $(tick_percent "$seconds") %)"
for engine in false true; do
  name=$([ "$engine" = true ] && echo "high quality" || echo "standard")
  hidden=$(playing_cost "$engine" false)
  shown=$(playing_cost "$engine" true)
  awk -v n="$name" -v h="$hidden" -v s="$shown" 'BEGIN {
    printf "%-13s engine: playing %5.2f %% of one core with the panel hidden, %5.2f %% with it shown: +%.2f %% (target <= 5 %%)\n", n, h, s, s - h }'
done
