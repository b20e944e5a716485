"""The synthesis the game's sound scripts share: tones, plucked and bell notes, seeded noise, formant
voices with pitch and vowel contours, mixing, loop folding and writing (Ogg Vorbis, the shipped form,
through oggenc of Debian's vorbis-tools: `tools/deps.sh sounds`; or WAV).

Every note and noise burst rises and falls through a raised-cosine envelope (no hard start or stop,
which a spectrogram shows as a broadband click), and `write` fades the file's first and last
milliseconds unless it is a loop. Seeded, so a run always writes the same bytes.
"""
import io
import math
import os
import shutil
import struct
import subprocess
import sys
import wave

RATE = 22050
# Vorbis quality (oggenc -q): at 4 every sound stays free of clicks and within 0.2 dB of its loudness
# (a noise, the sand pour, within 0.8 dB) at a sixth of a WAV's bytes; 3 saves 5 % more and moves the
# sand by 1 dB. A loop is coded finer: the codec's error at a file's two ends differs, and where a loop
# joins its end to its start that step is a click (0.01 of full scale for the music at 4, as small
# as the music's own steps at 10, for 15 KB more).
OGG_QUALITY = 4
OGG_LOOP_QUALITY = 10
OGG_MARGIN = 256


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def _ramp(k, length):
    """0 at k = 0 up to 1 at k = length, along half a cosine: no corner at either end."""
    if k >= length:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * k / length)


def envelope(n, attack, release, sustain=1.0, decay=0.0):
    """Per-sample gain: a smooth attack, an optional decay to `sustain`, a smooth release at the end."""
    a = max(1, int(attack * RATE))
    d = int(decay * RATE)
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        if i < a:
            g = _ramp(i, a)
        elif i < a + d:
            g = 1.0 - (1.0 - sustain) * _ramp(i - a, d)
        else:
            g = sustain
        out.append(g * _ramp(n - 1 - i, r))
    return out


def contour(points, x):
    """Piecewise-linear value at x (0..1) through (x, value) points sorted by x."""
    if x <= points[0][0]:
        return points[0][1]
    for (x0, v0), (x1, v1) in zip(points, points[1:]):
        if x <= x1:
            return v0 + (v1 - v0) * (x - x0) / max(1e-9, x1 - x0)
    return points[-1][1]


def tone(freq, seconds, volume=0.5, attack=0.01, release=0.05, harmonics=(1.0,), glide_to=None, vibrato=0.0):
    """A held note with a few harmonics; `glide_to` bends the pitch linearly over the note."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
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


def pluck(freq, seconds, volume=0.5, decay=5.0, attack=0.006, release=0.04):
    """A plucked, bell-like note that fades from its start and is let go smoothly at its end."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out = []
    for i in range(n):
        t = i / RATE
        s = math.sin(2 * math.pi * freq * t) + 0.35 * math.sin(2 * math.pi * freq * 2 * t) + 0.12 * math.sin(2 * math.pi * freq * 3.01 * t)
        out.append(volume * env[i] * math.exp(-t * decay) * s)
    return out


def bell(freq, seconds, volume=0.5, decay=6.0, attack=0.004, release=0.04):
    """A struck bell: the fundamental and an inharmonic partial, fading."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out = []
    for i in range(n):
        t = i / RATE
        out.append(volume * env[i] * math.exp(-t * decay) * (math.sin(2 * math.pi * freq * t) + 0.4 * math.sin(2 * math.pi * freq * 2.76 * t)))
    return out


def noise(seconds, volume, rng, lowpass=1.0, attack=0.002, decay=None, release=0.01):
    """Seeded noise through a one-pole low-pass (`lowpass` 0..1, smaller is duller). With `decay` it
    fades exponentially (seconds per 1/e), otherwise it is held; either way it ends smoothly."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out = []
    y = 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        g = env[i] * (math.exp(-(i / RATE) / decay) if decay else 1.0)
        out.append(volume * g * y)
    return out


class _Resonator:
    """A two-pole band-pass whose centre and bandwidth may change every sample."""

    def __init__(self):
        self.y1 = self.y2 = 0.0

    def step(self, x, freq, bw):
        r = math.exp(-math.pi * bw / RATE)
        a1 = 2 * r * math.cos(2 * math.pi * freq / RATE)
        a2 = -r * r
        y = (1 - r) * x + a1 * self.y1 + a2 * self.y2
        self.y2, self.y1 = self.y1, y
        return y


def voice(seconds, pitch, formants, volume=0.5, attack=0.03, release=0.12, breath=0.05, vibrato=5.0,
          vibrato_depth=0.012, rng=None, voiced=None):
    """A voice or an animal's call: a smooth glottal pulse train and breath noise through three
    resonators. `pitch` is Hz or (x, Hz) points over the call (x 0..1); `formants` is one vowel
    [(f, bw), ...] or (x, vowel) points, so the vowel can move ("oh", "mi-aow", "a-ooo"). `breath` mixes
    noise into the source (a bark or a "h" has much); `voiced` (x, 0..1) points fade the pulses out and in."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    pitch_points = pitch if isinstance(pitch, (list, tuple)) and isinstance(pitch[0], (list, tuple)) else [(0.0, pitch)]
    vowel_points = formants if isinstance(formants[0][1], (list, tuple)) else [(0.0, formants)]
    bands = [_Resonator() for _ in vowel_points[0][1]]
    out = []
    phase = 0.0
    prev = 0.0
    for i in range(n):
        x = i / max(1, n - 1)
        t = i / RATE
        p = contour(pitch_points, x) * (1.0 + vibrato_depth * math.sin(2 * math.pi * vibrato * t))
        phase = (phase + p / RATE) % 1.0
        # A glottal flow pulse: a smooth opening, a quicker closing that lands without a corner (a hard
        # closure is a click every period, heard as a buzz), closed for the rest.
        if phase < 0.5:
            flow = 0.5 - 0.5 * math.cos(math.pi * phase / 0.5)
        elif phase < 0.8:
            flow = 0.5 + 0.5 * math.cos(math.pi * (phase - 0.5) / 0.3)
        else:
            flow = 0.0
        # What the lips radiate is the flow's change, scaled so its peak is about 1 at any pitch.
        pulse = (flow - prev) * RATE / (5.3 * p)
        prev = flow
        amount = 1.0 if voiced is None else contour(voiced, x)
        src = pulse * amount
        if breath and rng is not None:
            src += breath * rng.uniform(-1, 1)
        acc = 0.0
        for k, band in enumerate(bands):
            f = contour([(vx, v[k][0]) for vx, v in vowel_points], x)
            bw = contour([(vx, v[k][1]) for vx, v in vowel_points], x)
            acc += band.step(src, f, bw) / (1 + k * 0.6)
        out.append(acc * env[i])
    peak = max(1e-9, max(abs(s) for s in out))
    return [volume * s / peak for s in out]


def mix(*tracks):
    """Sums (offset seconds, samples) pairs into one track."""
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


def fold_loop(samples, seconds):
    """A loop of exactly `seconds`: whatever rings past its end is added back at its start, so the
    loop plays on without a seam."""
    total = int(seconds * RATE)
    loop = samples[:total] + [0.0] * max(0, total - len(samples))
    for i, v in enumerate(samples[total:]):
        loop[i % total] += v
    return loop


def note(name):
    """Frequency of a note name such as "C5" or "F#4"."""
    steps = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    return 440.0 * 2 ** ((steps[name[:-1]] + 12 * (int(name[-1]) - 4)) / 12)


def write(path, samples, peak=0.85, loop=False, edge=0.004):
    """A mono sound at RATE, scaled so its loudest sample reaches `peak` (never louder): Ogg Vorbis for
    a path ending in .ogg, else a 16-bit WAV. Unless it is a loop, its first and last `edge` seconds
    fade, so it starts and ends at silence. The Ogg stream's serial number is fixed, so the same sound
    writes the same bytes."""
    samples = list(samples)
    if not loop:
        k = min(len(samples) // 2, max(1, int(edge * RATE)))
        for i in range(k):
            g = _ramp(i, k)
            samples[i] *= g
            samples[-1 - i] *= g
    if path.endswith(".ogg") and not loop:
        # The codec's first and last blocks do not come back exactly: a sound that starts within a
        # block of the file's start decoded starting on 0.007 of full scale (a click, level 13's bonk).
        # Framed in 256 samples (12 ms) of silence, its edges are coded like the rest.
        samples = [0.0] * OGG_MARGIN + samples + [0.0] * OGG_MARGIN
    top = max(1e-9, max(abs(s) for s in samples))
    gain = min(1.0, peak / top)
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * gain)) * 32767))) for s in samples)
    wav = io.BytesIO()
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    if not path.endswith(".ogg"):
        with open(path, "wb") as f:
            f.write(wav.getvalue())
        return
    if not shutil.which("oggenc"):
        sys.exit("synth.py: oggenc is missing (Debian's vorbis-tools): run tools/deps.sh sounds")
    subprocess.run(["oggenc", "--quiet", "-q", str(OGG_LOOP_QUALITY if loop else OGG_QUALITY), "--serial", "1", "-o", path, "-"],
                   input=wav.getvalue(), check=True)
    stale = os.path.splitext(path)[0] + ".wav"
    if os.path.exists(stale):
        os.remove(stale)
