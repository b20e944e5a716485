#!/usr/bin/env python3
"""Makes the level sounds of levels 1 to 15 that the shared set lacks: mono Ogg Vorbis files.

Written to resources/Sounds/<name>.ogg (the templates name them without the folder and extension).
Built with tools/synth.py from sine tones and seeded noise, so a run always writes the same bytes.
Run from anywhere: python3 tools/make_level_sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from synth import RATE, bell, envelope, mix, silence, tone, write  # noqa: E402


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


def alarm_ring():
    """Level 8's alarm clock: a quick bell trill, two bursts."""
    burst = mix(*[(i * 0.045, bell(1650 if i % 2 == 0 else 1500, 0.09, 0.35, decay=30.0)) for i in range(7)])
    return mix((0.0, burst), (0.42, burst))


def miss():
    """Level 9's missed tap: a soft low blip that falls, not the wrong-answer buzzer."""
    return tone(420, 0.16, 0.4, attack=0.006, release=0.08, harmonics=(1.0, 0.3), glide_to=300)


def bonk():
    """Level 13's ball in the wrong basket: a short hollow knock that bounces once."""
    return mix((0.0, tone(180, 0.12, 0.5, attack=0.003, release=0.08, harmonics=(1.0, 0.5, 0.2), glide_to=140)),
               (0.14, tone(200, 0.08, 0.3, attack=0.003, release=0.05, harmonics=(1.0, 0.5), glide_to=160)))


def cheep():
    """Level 14's chick: two short high peeps."""
    return mix((0.0, tone(2400, 0.07, 0.35, attack=0.004, release=0.03, glide_to=3000)),
               (0.11, tone(2500, 0.08, 0.35, attack=0.004, release=0.035, glide_to=3200)))


SOUNDS = {
    "Level10 frog": lambda: croak() + silence(0.06) + croak(0.24),
    "Level02 pop": pop,
    "Level08 alarm": alarm_ring,
    "Level09 miss": miss,
    "Level13 bonk": bonk,
    "Level14 cheep": cheep,
}


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(out, name + ".ogg")
        write(path, make(), peak=0.9)
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
