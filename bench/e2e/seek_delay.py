#!/usr/bin/env python3
"""Delay from a seek key (Home) to the new position being heard, with the real program.

  seek_delay.py write <wav>                 the test sound: 1 s at 300 Hz, then 9 s at 500 Hz
  seek_delay.py measure <monitor source> <trials>

The program plays the sound; each trial, about 2.5 s into it (the 500 Hz part), presses
Home, which moves the playback to the sound's start: the 300 Hz part. The moment of
change is the first 10 ms window after the key in which 300 Hz is louder than 500 Hz,
taken at the window's middle. Recording and clock as in hotkey_delay.py. Stdlib only.
"""
import math
import os
import struct
import subprocess
import sys
import time
import wave

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
import sound_analysis as sa  # noqa: E402
from hotkey_delay import Recorder  # noqa: E402

RATE = sa.RATE
LOW, HIGH = 300.0, 500.0


def write(path):
    frames = bytearray()
    for n in range(10 * RATE):
        hz = LOW if n < RATE else HIGH
        v = int(round(0.4 * math.sin(2 * math.pi * hz * n / RATE) * 32767))
        frames += struct.pack("<hh", v, v)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def change_index(x, key_index):
    """Sample index of the first 10 ms window after the key where LOW beats HIGH."""
    window = RATE // 100
    for start in range(key_index, len(x) - window, RATE // 1000):
        part = x[start:start + window]
        if sa.amplitude_at(part, LOW) > sa.amplitude_at(part, HIGH):
            return start + window // 2
    return None


def measure(source, trials):
    recorder = Recorder(source)
    key_times = []
    for _ in range(int(trials)):
        time.sleep(2.5)  # well into the 500 Hz part
        subprocess.run(["xdotool", "key", "Home"], check=True, timeout=5)
        key_times.append(time.monotonic())
    time.sleep(1.0)
    recorder.stop()
    x = recorder.samples()
    delays = []
    for trial, key_time in enumerate(key_times):
        key_index = int((key_time - recorder.origin) * RATE)
        at = change_index(x, key_index)
        if at is None:
            print("trial %d: no change heard" % (trial + 1))
            continue
        delays.append((at - key_index) * 1000 / RATE)
        print("trial %d: the start heard %.0f ms after Home" % (trial + 1, delays[-1]))
    if not delays:
        raise SystemExit("no seek was heard")
    delays.sort()
    print("seek key to sound: median %.0f ms, min %.0f ms, max %.0f ms (target ≤ 150 ms)"
          % (delays[len(delays) // 2], delays[0], delays[-1]))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        write(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "measure":
        measure(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit(__doc__)
