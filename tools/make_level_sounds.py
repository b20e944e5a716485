#!/usr/bin/env python3
"""Makes the level sounds of levels 1 to 15 that the shared set lacks: mono 16-bit WAV files.

Written to resources/Sounds/<name>.wav (the templates name them without the folder and extension).
Built with tools/synth.py from sine tones and seeded noise, so a run always writes the same bytes.
Run from anywhere: python3 tools/make_level_sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from synth import RATE, envelope, silence, write  # noqa: E402


def croak(seconds=0.32):
    """A frog's "ribbit": a low buzzy tone pulsed about 30 times a second, falling a little."""
    n = int(seconds * RATE)
    env = envelope(n, 0.012, seconds * 0.6)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 190 - 60 * t / seconds
        phase += 2 * math.pi * f / RATE
        buzz = math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.3 * math.sin(3 * phase)
        pulse = 0.5 - 0.5 * math.cos(2 * math.pi * 30 * t)
        out.append(0.35 * buzz * pulse * env[i])
    return out


def pop(seconds=0.18, seed=2):
    """A balloon bursting: a sharp noise crack over a short falling thump (it still rises over 1.5 ms)."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    env = envelope(n, 0.0015, 0.03)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (220 - 900 * t) / RATE
        crack = rnd.uniform(-1, 1) * math.exp(-t * 45)
        thump = math.sin(phase) * math.exp(-t * 20)
        out.append(env[i] * (0.7 * crack + 0.4 * thump))
    return out


SOUNDS = {
    "Level10 frog": lambda: croak() + silence(0.06) + croak(0.24),
    "Level02 pop": pop,
}


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(out, name + ".wav")
        write(path, make(), peak=0.9)
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
