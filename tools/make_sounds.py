#!/usr/bin/env python3
"""Makes the game's sounds: short mono 16-bit WAV files synthesised here, written to resources/Sounds.

Every sound is built from sine tones, simple formant "voices" and seeded noise, so a run always
writes the same bytes. Run from anywhere: python3 tools/make_sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def env_adsr(n, attack, release, sustain=1.0, decay=0.0):
    """Per-sample gain: linear attack, optional decay to `sustain`, linear release at the end."""
    a = max(1, int(attack * RATE))
    d = int(decay * RATE)
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        if i < a:
            g = i / a
        elif i < a + d:
            g = 1.0 - (1.0 - sustain) * (i - a) / max(1, d)
        else:
            g = sustain
        if i >= n - r:
            g *= max(0.0, (n - i) / r)
        out.append(g)
    return out


def tone(freq, seconds, volume=0.5, attack=0.005, release=0.05, harmonics=(1.0,), glide_to=None, vibrato=0.0):
    """A note with a few harmonics; `glide_to` bends the pitch linearly over the note."""
    n = int(seconds * RATE)
    env = env_adsr(n, attack, release)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * i / max(1, n - 1)
        if vibrato:
            f *= 1.0 + 0.02 * math.sin(2 * math.pi * vibrato * t)
        phase += 2 * math.pi * f / RATE
        s = sum(h * math.sin(phase * (k + 1)) for k, h in enumerate(harmonics))
        out.append(volume * env[i] * s)
    return out


def pluck(freq, seconds, volume=0.5):
    """A bell-like note that fades from the start."""
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        g = math.exp(-t * 5.0) * min(1.0, i / (0.004 * RATE))
        s = math.sin(2 * math.pi * freq * t) + 0.35 * math.sin(2 * math.pi * freq * 2 * t) + 0.12 * math.sin(2 * math.pi * freq * 3.01 * t)
        out.append(volume * g * s)
    return out


def noise(seconds, volume, rng, lowpass=1.0, attack=0.002, decay=None):
    """Seeded noise through a one-pole low-pass (`lowpass` 0..1, smaller is duller)."""
    n = int(seconds * RATE)
    out = []
    y = 0.0
    for i in range(n):
        x = rng.uniform(-1, 1)
        y += lowpass * (x - y)
        g = min(1.0, i / max(1, attack * RATE))
        if decay:
            g *= math.exp(-(i / RATE) / decay)
        else:
            g *= max(0.0, 1 - i / n)
        out.append(volume * g * y)
    return out


def vowel(pitch, seconds, formants, volume=0.5, pitch_end=None, vibrato=5.0, attack=0.03, release=0.12):
    """A voice-like vowel: a buzzy source shaped by resonances at the `formants` frequencies."""
    n = int(seconds * RATE)
    env = env_adsr(n, attack, release)
    filters = []
    for f, bw in formants:
        r = math.exp(-math.pi * bw / RATE)
        filters.append([2 * r * math.cos(2 * math.pi * f / RATE), -r * r, 0.0, 0.0])
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        p = pitch if pitch_end is None else pitch + (pitch_end - pitch) * i / max(1, n - 1)
        p *= 1.0 + 0.015 * math.sin(2 * math.pi * vibrato * t)
        phase = (phase + p / RATE) % 1.0
        src = 1.0 - 2.0 * phase  # sawtooth
        acc = 0.0
        for flt in filters:
            y = src * (1 - flt[0] - flt[1]) * 0.25 + flt[0] * flt[2] + flt[1] * flt[3]
            flt[3], flt[2] = flt[2], y
            acc += y
        out.append(acc * env[i])
    peak = max(1e-9, max(abs(s) for s in out))
    return [volume * s / peak for s in out]


def mix(*tracks):
    """Sums (offset_seconds, samples) pairs into one track."""
    length = max(int(off * RATE) + len(s) for off, s in tracks)
    out = [0.0] * length
    for off, s in tracks:
        start = int(off * RATE)
        for i, v in enumerate(s):
            out[start + i] += v
    return out


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def write(path, samples, peak=0.85):
    top = max(1e-9, max(abs(s) for s in samples))
    gain = min(1.0, peak / top)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def note(name):
    """Frequency of a note name such as "C5" or "F#4"."""
    steps = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    return 440.0 * 2 ** ((steps[name[:-1]] + 12 * (int(name[-1]) - 4)) / 12)


def background():
    """An eight-second loop: a light pentatonic tune over a soft bass; it ends where it began."""
    beat = 0.25
    tune = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5", "E5", "G5", "C6", "A5", "G5", "E5", "D5", "E5",
            "C5", "D5", "E5", "G5", "A5", "G5", "E5", "D5", "C5", "E5", "D5", "C5", "A4", "C5", "D5", "C5"]
    bass = ["C3", "A2", "F2", "G2"]
    tracks = []
    for i, n in enumerate(tune):
        tracks.append((i * beat, pluck(note(n), 0.5, 0.32)))
    for bar in range(4):
        for k in range(4):
            tracks.append((bar * 2.0 + k * 0.5, tone(note(bass[bar]), 0.45, 0.22, attack=0.01, release=0.2, harmonics=(1.0, 0.3))))
    out = mix(*tracks)
    total = int(8.0 * RATE)
    # The tails that run past the loop's end come back in at its start, so the loop has no seam.
    loop = out[:total] + [0.0] * max(0, total - len(out))
    for i, v in enumerate(out[total:]):
        loop[i] += v
    return loop


def applause(rng):
    """About two seconds of clapping hands: many short noise bursts, thinning out, over a little fanfare."""
    tracks = [(0.0, silence(2.2))]
    t = 0.0
    while t < 1.9:
        tracks.append((t, noise(0.03, rng.uniform(0.2, 0.45), rng, lowpass=0.6, decay=0.008)))
        density = 0.012 + 0.03 * (t / 1.9)
        t += rng.uniform(0.3, 1.7) * density
    fanfare = [("C5", 0.0), ("E5", 0.12), ("G5", 0.24), ("C6", 0.36)]
    for n, off in fanfare:
        tracks.append((off, tone(note(n), 0.5 if n != "C6" else 0.9, 0.25, release=0.3, harmonics=(1.0, 0.5, 0.25))))
    return mix(*tracks)


def bark(rng):
    """Two short dog barks: a rough, falling "wuf"."""
    one = mix((0.0, vowel(330, 0.16, [(600, 120), (1400, 200)], 0.6, pitch_end=220, attack=0.005, release=0.06)),
              (0.0, noise(0.12, 0.25, rng, lowpass=0.3, decay=0.05)))
    return mix((0.0, one), (0.28, one))


def monster_laugh():
    """A deep "ha ha ha" that drops in pitch."""
    parts = []
    for k, p in enumerate([110, 100, 92, 85]):
        parts.append((k * 0.28, vowel(p, 0.22, [(700, 130), (1200, 160), (2600, 250)], 0.6, pitch_end=p * 0.9, attack=0.01, release=0.08)))
    return mix(*parts)


def sounds():
    rng = random.Random(20260101)
    return {
        "bg": background(),
        "correctAnswer": seq(*(pluck(note(n), 0.16 if n != "C6" else 0.5, 0.5) for n in ["C5", "E5", "G5", "C6"])),
        "wrongAnswer": seq(tone(311, 0.18, 0.4, harmonics=(1.0, 0.5, 0.3)), tone(233, 0.32, 0.4, harmonics=(1.0, 0.5, 0.3), release=0.15)),
        "right": mix((0.0, pluck(note("G5"), 0.8, 0.45)), (0.08, pluck(note("D6"), 0.7, 0.35))),
        "next button": mix((0.0, tone(900, 0.07, 0.5, attack=0.001, release=0.05, glide_to=1300)),
                           (0.0, noise(0.02, 0.15, rng, lowpass=0.5, decay=0.005))),
        "next bounce": tone(260, 0.36, 0.5, attack=0.003, release=0.2, glide_to=620, harmonics=(1.0, 0.3)),
        "Cheer_Applause1": applause(rng),
        "Genel - Konusma baloncuklari belirme": seq(tone(500, 0.06, 0.4, glide_to=900, release=0.03),
                                                    tone(700, 0.08, 0.4, glide_to=1200, release=0.05)),
        "Genel- Typewriter": mix((0.0, noise(0.03, 0.5, rng, lowpass=0.9, decay=0.006)),
                                 (0.0, tone(1800, 0.02, 0.15, attack=0.001, release=0.015))),
        "Bolum 1- appear": mix((0.0, noise(0.45, 0.2, rng, lowpass=0.15)),
                               *((0.05 + k * 0.07, pluck(note(n), 0.3, 0.2)) for k, n in enumerate(["E6", "G6", "B6", "E7"]))),
        "Bolum 1- man oh!": vowel(130, 0.55, [(500, 90), (850, 110), (2400, 200)], 0.6, pitch_end=100),
        "Bolum 2- woman oh!": vowel(260, 0.55, [(550, 90), (950, 110), (2800, 200)], 0.6, pitch_end=210),
        "Bolum 3- kopek havlamasi": bark(rng),
        "Bolum 3- yerine yerlesme sesi": mix((0.0, noise(0.02, 0.5, rng, lowpass=0.8, decay=0.004)),
                                             (0.015, tone(180, 0.14, 0.5, attack=0.002, release=0.1, glide_to=120))),
        "Bolum 10- Monster laugh": monster_laugh(),
        "Bolum 10- disgusting": vowel(200, 0.8, [(350, 80), (2200, 180), (3000, 250)], 0.6, pitch_end=150, vibrato=9.0),
        "Bolum 11- canta dusme sesi": mix((0.0, noise(0.35, 0.25, rng, lowpass=0.1, attack=0.2)),
                                          (0.35, tone(90, 0.25, 0.6, attack=0.002, release=0.2, glide_to=55)),
                                          (0.35, noise(0.1, 0.35, rng, lowpass=0.25, decay=0.03))),
        "Bolum 13- Yuvarlak icine alma sesi": tone(400, 0.5, 0.4, attack=0.02, release=0.15, glide_to=1000, vibrato=12.0, harmonics=(1.0, 0.4)),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "Sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, samples in sounds().items():
        path = os.path.join(out_dir, name + ".wav")
        write(path, samples)
        print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
