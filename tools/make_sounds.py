#!/usr/bin/env python3
"""Makes the game's sounds: short mono Ogg Vorbis files synthesised here, written to resources/Sounds.

Every sound is built with tools/synth.py (shared with the level sound scripts) from tones, formant
voices and seeded noise, so a run always writes the same bytes. Run from anywhere: python3 tools/make_sounds.py [OUTPUT_DIR]
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from synth import RATE, bell, fold_loop, mix, noise, note, pluck, seq, silence, tone, voice, write  # noqa: E402


def background():
    """An eight-second loop: a light pentatonic tune over a soft bass; it ends where it began."""
    beat = 0.25
    tune = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5", "E5", "G5", "C6", "A5", "G5", "E5", "D5", "E5",
            "C5", "D5", "E5", "G5", "A5", "G5", "E5", "D5", "C5", "E5", "D5", "C5", "A4", "C5", "D5", "C5"]
    bass = ["C3", "A2", "F2", "G2"]
    tracks = []
    for i, n in enumerate(tune):
        tracks.append((i * beat, pluck(note(n), 0.5, 0.32, attack=0.01, release=0.08)))
    for bar in range(4):
        for k in range(4):
            tracks.append((bar * 2.0 + k * 0.5, tone(note(bass[bar]), 0.45, 0.22, attack=0.02, release=0.2, harmonics=(1.0, 0.3))))
    # The tails that run past the loop's end come back in at its start, so the loop has no seam.
    return fold_loop(mix(*tracks), 8.0)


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
        tracks.append((off, tone(note(n), 0.5 if n != "C6" else 0.9, 0.25, attack=0.015, release=0.3, harmonics=(1.0, 0.5, 0.25))))
    return mix(*tracks)


def bark(rng):
    """Two dog barks: a rough "wuf" that falls, with much breath in it and an open then closing vowel."""
    def one():
        return voice(0.17, [(0.0, 380), (0.3, 430), (1.0, 240)], [(0.0, [(550, 160), (1300, 220), (2600, 300)]),
                                                                  (1.0, [(420, 140), (900, 200), (2400, 300)])],
                     0.7, attack=0.008, release=0.07, breath=0.6, vibrato=0.0, rng=rng)
    return mix((0.0, one()), (0.3, one()))


def laugh_syllable(rng, pitch):
    """One "ha": a breathy h, then a falling open vowel."""
    return voice(0.24, [(0.0, pitch * 1.08), (1.0, pitch * 0.9)], [(700, 130), (1150, 160), (2500, 250)], 0.6,
                 attack=0.02, release=0.08, breath=0.35, rng=rng, voiced=[(0.0, 0.0), (0.2, 1.0), (1.0, 1.0)])


def monster_laugh(rng):
    """A deep "ha ha ha ha" that drops in pitch."""
    return mix(*((k * 0.3, laugh_syllable(rng, p)) for k, p in enumerate([120, 108, 98, 88])))


def oh(rng, pitch, scale):
    """A surprised "oh!": the pitch leaps up and falls away, the vowel closes from o to u."""
    o = [(500 * scale, 90), (880 * scale, 110), (2450 * scale, 200)]
    u = [(370 * scale, 80), (720 * scale, 100), (2350 * scale, 200)]
    return voice(0.55, [(0.0, pitch * 1.1), (0.15, pitch * 1.3), (0.55, pitch), (1.0, pitch * 0.72)],
                 [(0.0, o), (0.45, o), (1.0, u)], 0.6, attack=0.025, release=0.16, breath=0.06, rng=rng)


def disgusted(rng):
    """A disgusted "eww": a nasal, wavering vowel gliding from i to u, falling."""
    i = [(300, 80), (2200, 180), (3000, 250)]
    u = [(330, 90), (900, 140), (2400, 250)]
    return voice(0.8, [(0.0, 230), (0.3, 215), (1.0, 150)], [(0.0, i), (0.35, i), (1.0, u)], 0.6,
                 attack=0.04, release=0.2, breath=0.08, vibrato=9.0, vibrato_depth=0.03, rng=rng)


def sounds():
    rng = random.Random(20260101)
    return {
        "bg": background(),
        # Each note is let go as the next comes, so the run of four has no hard joins.
        "correctAnswer": mix(*((k * 0.15, pluck(note(n), 0.22 if n != "C6" else 0.6, 0.5, attack=0.008, release=0.06))
                               for k, n in enumerate(["C5", "E5", "G5", "C6"]))),
        "wrongAnswer": mix((0.0, tone(311, 0.2, 0.4, attack=0.02, release=0.07, harmonics=(1.0, 0.5, 0.3))),
                           (0.17, tone(233, 0.34, 0.4, attack=0.025, release=0.16, harmonics=(1.0, 0.5, 0.3)))),
        "right": mix((0.0, pluck(note("G5"), 0.8, 0.45)), (0.08, pluck(note("D6"), 0.7, 0.35))),
        "next button": mix((0.0, tone(900, 0.07, 0.5, attack=0.001, release=0.05, glide_to=1300)),
                           (0.0, noise(0.02, 0.15, rng, lowpass=0.5, decay=0.005))),
        "next bounce": tone(260, 0.36, 0.5, attack=0.012, release=0.2, glide_to=620, harmonics=(1.0, 0.3)),
        "Cheer_Applause1": applause(rng),
        "Genel - Konusma baloncuklari belirme": seq(tone(500, 0.06, 0.4, glide_to=900, release=0.03),
                                                    tone(700, 0.08, 0.4, glide_to=1200, release=0.05)),
        "Genel- Typewriter": mix((0.0, noise(0.03, 0.5, rng, lowpass=0.9, decay=0.006)),
                                 (0.0, tone(1800, 0.02, 0.15, attack=0.001, release=0.015))),
        "Bolum 1- appear": mix((0.0, noise(0.45, 0.2, rng, lowpass=0.15)),
                               *((0.05 + k * 0.07, pluck(note(n), 0.3, 0.2)) for k, n in enumerate(["E6", "G6", "B6", "E7"]))),
        "Bolum 1- man oh!": oh(rng, 130, 1.0),
        "Bolum 2- woman oh!": oh(rng, 250, 1.17),
        "Bolum 3- kopek havlamasi": bark(rng),
        "Bolum 3- yerine yerlesme sesi": mix((0.0, noise(0.02, 0.5, rng, lowpass=0.8, decay=0.004)),
                                             (0.015, tone(180, 0.14, 0.5, attack=0.002, release=0.1, glide_to=120))),
        "Bolum 10- Monster laugh": monster_laugh(rng),
        "Bolum 10- disgusting": disgusted(rng),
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
        path = os.path.join(out_dir, name + ".ogg")
        write(path, samples, loop=name == "bg")
        print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
