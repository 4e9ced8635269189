#!/usr/bin/env python3
"""Delay from a seek key (Home) to the new position being heard, with the real program.

  seek_delay.py <monitor source> <trials>

The program plays sound_analysis.py's "steps" sound (1 s at 300 Hz, then 500 Hz); each
trial, about 2.5 s into it (the 500 Hz part), presses Home, which moves the playback to
the sound's start: the 300 Hz part. The moment of
change is the first 10 ms window after the key in which 300 Hz is louder than 500 Hz,
taken at the window's middle. Recording and clock as in hotkey_delay.py. Stdlib only.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
import sound_analysis as sa  # noqa: E402
from hotkey_delay import Recorder, print_summary  # noqa: E402

RATE = sa.RATE
LOW, HIGH = sa.STEPS_HZ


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
    print_summary("seek key to sound", delays, 150)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    measure(*sys.argv[1:])
