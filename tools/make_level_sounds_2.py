#!/usr/bin/env python3
"""Makes the sounds of levels 16 to 30 that the shared set lacks: short mono 16-bit WAV files.

Each sound is synthesised here from tones, noise and a simple formant voice, with a fixed seed, so a
run always writes the same bytes. Run from anywhere: python3 tools/make_level_sounds_2.py [OUTPUT_DIR]
(default resources/Sounds). The levels name them without folder or extension, e.g. "level rain".
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(n, attack, release):
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    return [min(1.0, i / a) * min(1.0, (n - i) / r) for i in range(n)]


def tone(freq, seconds, volume=0.5, attack=0.005, release=0.05, harmonics=(1.0,), glide_to=None):
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out, phase = [], 0.0
    for i in range(n):
        f = freq if glide_to is None else freq + (glide_to - freq) * i / max(1, n - 1)
        phase += 2 * math.pi * f / RATE
        out.append(volume * env[i] * sum(h * math.sin(phase * (k + 1)) for k, h in enumerate(harmonics)))
    return out


def bell(freq, seconds, volume=0.5, decay=6.0):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        g = math.exp(-t * decay) * min(1.0, i / (0.003 * RATE))
        out.append(volume * g * (math.sin(2 * math.pi * freq * t) + 0.4 * math.sin(2 * math.pi * freq * 2.76 * t)))
    return out


def noise(seconds, volume, rng, lowpass=1.0, attack=0.002, decay=None, release=0.02):
    """Seeded noise through a one-pole low-pass (`lowpass` 0..1, smaller is duller)."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        g = env[i] * (math.exp(-(i / RATE) / decay) if decay else 1.0)
        out.append(volume * g * y)
    return out


def voice(pitch, seconds, formants, volume=0.5, pitch_end=None, attack=0.03, release=0.1):
    """A voice-like vowel: a sawtooth through resonances at the formant frequencies."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    filters = []
    for f, bw in formants:
        r = math.exp(-math.pi * bw / RATE)
        filters.append([2 * r * math.cos(2 * math.pi * f / RATE), -r * r, 0.0, 0.0])
    out, phase = [], 0.0
    for i in range(n):
        p = pitch if pitch_end is None else pitch + (pitch_end - pitch) * i / max(1, n - 1)
        phase = (phase + p / RATE) % 1.0
        src = 1.0 - 2.0 * phase
        acc = 0.0
        for flt in filters:
            y = src * (1 - flt[0] - flt[1]) * 0.25 + flt[0] * flt[2] + flt[1] * flt[3]
            flt[3], flt[2] = flt[2], y
            acc += y
        out.append(acc * env[i])
    peak = max(1e-9, max(abs(s) for s in out))
    return [volume * s / peak for s in out]


def mix(*tracks):
    """Sums (offset seconds, samples) pairs."""
    length = max(int(off * RATE) + len(s) for off, s in tracks)
    out = [0.0] * length
    for off, s in tracks:
        start = int(off * RATE)
        for i, v in enumerate(s):
            out[start + i] += v
    return out


def save(path, samples, peak=0.85):
    top = max(1e-9, max(abs(s) for s in samples))
    gain = min(1.0, peak / top)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def clue_sparkle():
    """Three quick rising bell notes: a clue has been found."""
    return mix((0.0, bell(1046, 0.4, 0.4)), (0.08, bell(1318, 0.4, 0.4)), (0.16, bell(1568, 0.6, 0.45)))


def wolf_howl():
    """A rising then falling "a-ooo"."""
    rise = voice(300, 0.5, [(650, 120), (1100, 160)], 0.6, pitch_end=520, attack=0.08, release=0.02)
    fall = voice(520, 0.8, [(400, 100), (800, 140)], 0.6, pitch_end=380, attack=0.01, release=0.3)
    return rise + fall


def cookie_crunch(rng):
    """Two crunchy bites: short bursts of bright noise."""
    bite = mix(*[(k * 0.035, noise(0.03, rng.uniform(0.4, 0.7), rng, lowpass=0.8, decay=0.01)) for k in range(5)])
    return mix((0.0, bite), (0.32, bite))


def rain(rng):
    """A second and a half of rain: soft hiss with scattered drops."""
    tracks = [(0.0, noise(1.5, 0.18, rng, lowpass=0.5, attack=0.2, release=0.4))]
    t = 0.05
    while t < 1.4:
        tracks.append((t, tone(rng.uniform(1200, 2200), 0.04, 0.25, attack=0.001, release=0.03, glide_to=600)))
        t += rng.uniform(0.03, 0.09)
    return mix(*tracks)


def fridge_shut(rng):
    """A door swung shut: a low thump with a rubbery click."""
    thump = tone(90, 0.25, 0.8, attack=0.002, release=0.2, harmonics=(1.0, 0.5), glide_to=60)
    return mix((0.0, noise(0.08, 0.3, rng, lowpass=0.2, decay=0.03)), (0.02, thump), (0.05, tone(900, 0.03, 0.2, release=0.02)))


def sand_pour(rng):
    """Trickling sand: a fine hiss that swells and fades, with grains."""
    tracks = [(0.0, noise(1.4, 0.25, rng, lowpass=0.9, attack=0.3, release=0.6))]
    t = 0.0
    while t < 1.3:
        tracks.append((t, noise(0.006, 0.3, rng, lowpass=1.0, decay=0.002)))
        t += rng.uniform(0.005, 0.03)
    return mix(*tracks)


def find_hint():
    """A soft double beep: getting close."""
    return mix((0.0, tone(880, 0.08, 0.35, release=0.03)), (0.12, tone(880, 0.08, 0.35, release=0.03)))


def cat_meow():
    """A cat's "mi-aow": a voice gliding up then down."""
    up = voice(500, 0.2, [(900, 140), (2200, 220)], 0.6, pitch_end=800, attack=0.02, release=0.01)
    down = voice(800, 0.35, [(750, 120), (1600, 200)], 0.6, pitch_end=520, attack=0.005, release=0.15)
    return up + down


def camera_shutter(rng):
    """A camera shutter: two quick mechanical clicks with a whirr between."""
    click = lambda: noise(0.02, 0.7, rng, lowpass=0.9, decay=0.006)
    return mix((0.0, click()), (0.02, tone(1600, 0.08, 0.12, glide_to=900)), (0.11, click()))


def sounds():
    rng = random.Random(20261223)
    return {
        "level clue sparkle": clue_sparkle(),
        "level wolf howl": wolf_howl(),
        "level cookie crunch": cookie_crunch(rng),
        "level rain": rain(rng),
        "level fridge shut": fridge_shut(rng),
        "level sand pour": sand_pour(rng),
        "level find hint": find_hint(),
        "level cat meow": cat_meow(),
        "level camera shutter": camera_shutter(rng),
    }


def main(argv):
    out_dir = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, samples in sounds().items():
        path = os.path.join(out_dir, name + ".wav")
        save(path, samples)
        print(f"{path}: {len(samples) / RATE:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
