#!/usr/bin/env python3
"""Makes the sounds of levels 16 to 30 that the shared set lacks: short mono Ogg Vorbis files.

Each sound is synthesised with tools/synth.py from tones, noise and formant voices, with a fixed seed,
so a run always writes the same bytes. Run from anywhere: python3 tools/make_level_sounds_2.py [OUTPUT_DIR]
(default resources/Sounds). The levels name them without folder or extension, e.g. "level rain".
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from synth import RATE, bell, mix, noise, tone, voice, write  # noqa: E402


def clue_sparkle():
    """Three quick rising bell notes: a clue has been found."""
    return mix((0.0, bell(1046, 0.4, 0.4)), (0.08, bell(1318, 0.4, 0.4)), (0.16, bell(1568, 0.6, 0.45)))


def wolf_howl(rng):
    """A howl, "a-ooo": the pitch climbs, holds with a waver and sinks; the vowel closes from a to u."""
    a = [(700, 120), (1150, 160), (2500, 250)]
    u = [(380, 90), (780, 120), (2300, 250)]
    return voice(1.3, [(0.0, 300), (0.35, 520), (0.7, 500), (1.0, 360)], [(0.0, a), (0.3, a), (0.65, u), (1.0, u)],
                 0.6, attack=0.08, release=0.35, breath=0.08, vibrato=5.5, vibrato_depth=0.02, rng=rng)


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
    return mix((0.0, tone(880, 0.08, 0.35, attack=0.01, release=0.03)), (0.12, tone(880, 0.08, 0.35, attack=0.01, release=0.03)))


def cat_meow(rng):
    """A cat's "mi-aow": a hummed m opening to i, a, then u, the pitch rising and falling."""
    m = [(280, 60), (1300, 200), (2600, 300)]
    i = [(400, 90), (2300, 200), (3200, 300)]
    a = [(900, 140), (1550, 180), (3000, 300)]
    u = [(500, 100), (950, 150), (2800, 300)]
    return voice(0.62, [(0.0, 520), (0.35, 820), (0.7, 700), (1.0, 560)],
                 [(0.0, m), (0.12, i), (0.45, a), (0.8, u), (1.0, u)],
                 0.6, attack=0.03, release=0.15, breath=0.07, vibrato=6.0, rng=rng)


def camera_shutter(rng):
    """A camera shutter: two quick mechanical clicks with a whirr between."""
    click = lambda: noise(0.02, 0.7, rng, lowpass=0.9, decay=0.006)
    return mix((0.0, click()), (0.02, tone(1600, 0.08, 0.12, glide_to=900)), (0.11, click()))


def bird_chirp():
    """A bird's "tweet-tweet": two quick whistles sliding up."""
    chirp = lambda: tone(2600, 0.09, 0.35, attack=0.005, release=0.04, glide_to=3700)
    return mix((0.0, chirp()), (0.13, chirp()), (0.26, tone(3000, 0.12, 0.3, attack=0.005, release=0.06, glide_to=3900)))


def sheep_baa(rng):
    """A sheep's "baa": a bleating a with a fast waver, falling at the end."""
    b = [(300, 80), (1100, 160), (2500, 250)]
    a = [(800, 130), (1300, 170), (2700, 280)]
    return voice(0.55, [(0.0, 420), (0.2, 470), (0.8, 440), (1.0, 360)], [(0.0, b), (0.1, a), (1.0, a)],
                 0.55, attack=0.02, release=0.15, breath=0.1, vibrato=22.0, vibrato_depth=0.05, rng=rng)


def door_knock(rng):
    """Two knocks on a wooden door: short low thumps with a dry top."""
    knock = lambda: mix((0.0, tone(160, 0.1, 0.6, attack=0.002, release=0.08, harmonics=(1.0, 0.4), glide_to=110)),
                        (0.0, noise(0.03, 0.25, rng, lowpass=0.3, decay=0.01)))
    return mix((0.0, knock()), (0.18, knock()))


def clock_tick(rng):
    """A clock's tick-tock: two dry clicks, the second lower."""
    return mix((0.0, tone(2200, 0.02, 0.3, attack=0.001, release=0.015)), (0.0, noise(0.015, 0.15, rng, decay=0.005)),
               (0.3, tone(1500, 0.02, 0.3, attack=0.001, release=0.015)), (0.3, noise(0.015, 0.15, rng, decay=0.005)))


def pig_oink(rng):
    """A piggy's "oink-oink": two short nasal grunts, the second higher."""
    o = [(500, 120), (900, 150), (2400, 250)]
    grunt = lambda pitch: voice(0.18, [(0.0, pitch), (0.5, pitch * 1.15), (1.0, pitch * 0.9)], [(0.0, o), (1.0, o)],
                                0.55, attack=0.01, release=0.06, breath=0.25, vibrato=30.0, vibrato_depth=0.06, rng=rng)
    return mix((0.0, grunt(180)), (0.24, grunt(220)))


def elephant_trumpet(rng):
    """An elephant's trumpet: a brassy tone that swoops up and shakes."""
    return mix((0.0, tone(330, 0.7, 0.5, attack=0.04, release=0.2, harmonics=(1.0, 0.8, 0.6, 0.4, 0.3), glide_to=520,
                          vibrato=9.0)),
               (0.0, noise(0.7, 0.08, rng, lowpass=0.4, attack=0.05, release=0.2)))


def sounds():
    rng = random.Random(20261223)
    return {
        "level clue sparkle": clue_sparkle(),
        "level wolf howl": wolf_howl(rng),
        "level cookie crunch": cookie_crunch(rng),
        "level rain": rain(rng),
        "level fridge shut": fridge_shut(rng),
        "level sand pour": sand_pour(rng),
        "level find hint": find_hint(),
        "level cat meow": cat_meow(rng),
        "level camera shutter": camera_shutter(rng),
        "level bird chirp": bird_chirp(),
        "level sheep baa": sheep_baa(rng),
        "level door knock": door_knock(rng),
        "level clock tick": clock_tick(rng),
        "level pig oink": pig_oink(rng),
        "level elephant trumpet": elephant_trumpet(rng),
    }


def main(argv):
    out_dir = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, samples in sounds().items():
        path = os.path.join(out_dir, name + ".ogg")
        write(path, samples)
        print(f"{path}: {len(samples) / RATE:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
