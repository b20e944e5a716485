#!/usr/bin/env python3
"""Makes the level sounds of levels 1 to 15 that the shared set lacks: mono 16-bit WAV files.

Written to resources/Sounds/<name>.wav (the templates name them without the folder and extension).
Built from sine tones and seeded noise, so a run always writes the same bytes.
Run from anywhere: python3 tools/make_level_sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def croak(seconds=0.32):
    """A frog's "ribbit": a low buzzy tone pulsed about 30 times a second, falling a little."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 190 - 60 * t / seconds
        phase += 2 * math.pi * f / RATE
        buzz = math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.3 * math.sin(3 * phase)
        pulse = 0.5 + 0.5 * math.sin(2 * math.pi * 30 * t)
        env = min(1.0, t / 0.01) * max(0.0, 1 - t / seconds)
        out.append(0.35 * buzz * pulse * env)
    return out


def pop(seconds=0.18, seed=2):
    """A balloon bursting: a sharp noise crack over a short falling thump."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (220 - 900 * t) / RATE
        crack = rnd.uniform(-1, 1) * math.exp(-t * 45)
        thump = math.sin(phase) * math.exp(-t * 20)
        out.append(0.7 * crack + 0.4 * thump)
    return out


SOUNDS = {
    "Level10 frog": lambda: croak() + [0.0] * int(0.06 * RATE) + croak(0.24),
    "Level02 pop": pop,
}


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = min(1.0, 0.9 / peak)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples))


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(out, name + ".wav")
        write(path, make())
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
