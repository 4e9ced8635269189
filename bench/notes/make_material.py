#!/usr/bin/env python3
"""Writes the note bench's material: standard MIDI files (written byte by byte here) and
a manifest of what sounds when. note_accuracy.sh renders the MIDI files with FluidSynth.

Manifest lines (times in seconds):
  single <wav> <program> <midi> <onset> <length>
  chord <wav> <root pc> <quality> <inversion> <register> <onset> <length> <midi notes...>
"""
import struct
import sys
from pathlib import Path

TICKS_PER_SECOND = 960  # 480 ticks a quarter at 120 beats a minute
NOTE_SECONDS = 1.0
GAP_SECONDS = 0.3

# GM programs, counted from 0: piano and two instruments of other kinds of sound.
INSTRUMENTS = {"piano": 0, "guitar": 24, "strings": 48}
QUALITIES = {
    "major": [0, 4, 7], "minor": [0, 3, 7], "dim": [0, 3, 6], "aug": [0, 4, 8],
    "sus2": [0, 2, 7], "sus4": [0, 5, 7],
    "7": [0, 4, 7, 10], "maj7": [0, 4, 7, 11], "m7": [0, 3, 7, 10],
}
CHORD_ROOTS = [0, 3, 7, 10]               # C, D♯, G, A♯
REGISTERS = {"low": 48, "middle": 60, "high": 72}  # octave of the chord's lowest root


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def write_midi(path, program, events):
    """events: (seconds, is_on, note) in any order; one channel, tempo 120."""
    track = bytearray()
    track += variable_length(0) + bytes([0xFF, 0x51, 0x03]) + (500000).to_bytes(3, "big")
    track += variable_length(0) + bytes([0xC0, program])
    now = 0
    # Note-offs before note-ons at the same tick, so a repeated note is struck again.
    for seconds, is_on, note in sorted(events, key=lambda e: (e[0], e[1])):
        tick = round(seconds * TICKS_PER_SECOND)
        track += variable_length(tick - now)
        track += bytes([0x90 if is_on else 0x80, note, 90 if is_on else 0])
        now = tick
    track += variable_length(TICKS_PER_SECOND) + bytes([0xFF, 0x2F, 0x00])
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
    path.write_bytes(header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track))


def voicing(root_midi, intervals, inversion):
    notes = [root_midi + i for i in intervals]
    for _ in range(inversion):
        notes = notes[1:] + [notes[0] + 12]
    return notes


def main(folder):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    manifest = []
    step = NOTE_SECONDS + GAP_SECONDS
    for name, program in INSTRUMENTS.items():
        events = []
        for i, midi in enumerate(range(21, 109)):
            events += [(i * step, True, midi), (i * step + NOTE_SECONDS, False, midi)]
            manifest.append(f"single {name}.wav {program} {midi} {i * step:.3f} {NOTE_SECONDS}")
        write_midi(folder / f"{name}.mid", program, events)

    events = []
    i = 0
    for register, base in REGISTERS.items():
        for quality, intervals in QUALITIES.items():
            for inversion in range(len(intervals)):
                for root in CHORD_ROOTS:
                    notes = voicing(base + root, intervals, inversion)
                    onset = i * step
                    for n in notes:
                        events += [(onset, True, n), (onset + NOTE_SECONDS, False, n)]
                    manifest.append(f"chord chords.wav {root} {quality} {inversion} {register} "
                                    f"{onset:.3f} {NOTE_SECONDS} " + " ".join(map(str, notes)))
                    i += 1
    write_midi(folder / "chords.mid", 0, events)
    (folder / "manifest.txt").write_text("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
