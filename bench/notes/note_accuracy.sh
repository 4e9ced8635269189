#!/usr/bin/env bash
# Renders the note bench's material with FluidSynth (MIDI written by make_material.py,
# the General MIDI sound font TimGM6mb) and prints the note analysis's accuracy and cost.
# Usage: bench/notes/note_accuracy.sh [build dir, default build-bench]
# The build dir is configured with -DCMAKE_BUILD_TYPE=Release -DSONVIRA_BENCH=ON.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-bench}
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
bench=$build/bench/notes/notes_accuracy_bench
[ -x "$bench" ] || { echo "build $bench first (target notes_accuracy_bench)" >&2; exit 1; }
[ -f "$soundfont" ] || { echo "missing $soundfont (Debian package timgm6mb-soundfont)" >&2; exit 1; }
material=$(mktemp -d)
trap 'rm -rf "$material"' EXIT
python3 "$here/make_material.py" "$material"
for midi in "$material"/*.mid; do
  timeout 300 fluidsynth -ni -F "${midi%.mid}.wav" -r 44100 "$soundfont" "$midi" >/dev/null 2>&1
done
timeout 600 "$bench" "$material"
