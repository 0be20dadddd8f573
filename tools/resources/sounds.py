"""Synthesised sounds: the five effects and the looping background track.

Everything is computed from fixed numbers (the noise comes from a seeded linear
congruential generator), written as 16-bit mono WAV at 22,050 Hz and encoded to MP3
with lame, so the same sources give the same files.
"""

import array
import math
import os
import shutil
import subprocess
import tempfile
import wave

RATE = 22050


class Noise:
    """A small deterministic noise source in [-1, 1]."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def buffer(seconds):
    return array.array("d", bytes(8 * int(seconds * RATE)))


def add_tone(buf, start, dur, freq, gain, attack=0.005, decay=8.0, harmonics=((1, 1.0),),
             bend=0.0, wrap=False):
    """Adds a decaying tone. bend glides the pitch by that factor over the note;
    wrap lets the tail continue at the buffer's start (for a seamless loop)."""
    n = len(buf)
    first = int(start * RATE)
    count = int(dur * RATE)
    phase = [0.0] * len(harmonics)
    for i in range(count):
        t = i / RATE
        env = (t / attack if t < attack else 1.0) * math.exp(-decay * t)
        f = freq * (1.0 + bend * t / dur)
        v = 0.0
        for k, (mult, amp) in enumerate(harmonics):
            phase[k] += 2 * math.pi * f * mult / RATE
            v += amp * math.sin(phase[k])
        j = first + i
        if j >= n:
            if not wrap:
                break
            j -= n
        buf[j] += gain * env * v


def add_noise(buf, start, dur, gain, decay, seed, smooth=0.3):
    noise = Noise(seed)
    first = int(start * RATE)
    last = 0.0
    for i in range(int(dur * RATE)):
        t = i / RATE
        raw = noise.next()
        last = last + smooth * (raw - last)  # a one-pole low-pass
        j = first + i
        if j < len(buf):
            buf[j] += gain * math.exp(-decay * t) * (raw - last)


def write_mp3(buf, path, bitrate, level):
    """Normalises the peak to `level` (of full scale) and encodes mono MP3."""
    peak = max(1e-9, max(abs(v) for v in buf))
    scale = level / peak * 32767
    pcm = array.array("h", (int(max(-32767, min(32767, v * scale))) for v in buf))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "sound.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", str(bitrate),
                        wav_path, path], check=True)


def effects():
    throw = buffer(0.16)  # a tile set down on the felt: a knock and a short click
    add_noise(throw, 0.0, 0.05, 0.9, 90, seed=7, smooth=0.5)
    add_tone(throw, 0.0, 0.12, 1850, 0.5, attack=0.001, decay=55, harmonics=((1, 1), (2.7, 0.3)))
    add_tone(throw, 0.0, 0.15, 420, 0.55, attack=0.001, decay=35)

    squeal = buffer(0.45)  # a bright two-note chime for a call
    for k, f in enumerate((1318.5, 1760.0)):
        add_tone(squeal, k * 0.09, 0.36, f, 0.5, decay=9, harmonics=((1, 1), (2, 0.25), (3, 0.1)))

    score = buffer(0.2)  # a coin-like tick as points change hands
    add_tone(score, 0.0, 0.18, 1568, 0.5, attack=0.002, decay=22, harmonics=((1, 1), (2.01, 0.4)))
    add_tone(score, 0.05, 0.15, 2093, 0.45, attack=0.002, decay=25, harmonics=((1, 1), (2.01, 0.3)))

    tap = buffer(0.1)  # a soft pop
    add_tone(tap, 0.0, 0.09, 980, 0.7, attack=0.002, decay=45, bend=-0.35)

    cancel = buffer(0.26)  # two falling tones
    add_tone(cancel, 0.0, 0.12, 659.3, 0.55, decay=22, harmonics=((1, 1), (2, 0.2)))
    add_tone(cancel, 0.1, 0.16, 440.0, 0.55, decay=18, harmonics=((1, 1), (2, 0.2)))
    return [("throw.mp3", throw), ("squeal.mp3", squeal), ("score.mp3", score),
            ("btn_tap.mp3", tap), ("cancel.mp3", cancel)]


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def background_track():
    """Forty seconds at 96 beats a minute: a soft electric-piano melody over the chords
    D, Bm, G, A, with a round bass. Note tails wrap to the start so the loop is
    seamless."""
    beat = 60.0 / 96
    bars = 16
    buf = buffer(bars * 4 * beat)
    chords = [(50, [62, 66, 69]), (47, [59, 62, 66]), (43, [59, 62, 67]), (45, [61, 64, 69])]
    piano = ((1, 1.0), (2, 0.35), (3, 0.08))
    # D major pentatonic, two octaves
    scale = [62, 64, 66, 69, 71, 74, 76, 78, 81]
    rng = Noise(2026)
    step = 4
    for bar in range(bars):
        root, chord = chords[bar % 4]
        t0 = bar * 4 * beat
        add_tone(buf, t0, 4 * beat, midi(root - 12), 0.32, attack=0.02, decay=0.9,
                 harmonics=((1, 1), (2, 0.3)), wrap=True)
        add_tone(buf, t0 + 2 * beat, 2 * beat, midi(root - 12 + 7), 0.22, attack=0.02,
                 decay=1.2, harmonics=((1, 1), (2, 0.3)), wrap=True)
        for k, note in enumerate(chord):  # a gentle pad, each chord tone a little late
            add_tone(buf, t0 + k * 0.03, 4 * beat + 0.6, midi(note), 0.07, attack=0.35,
                     decay=0.45, harmonics=((1, 1), (2, 0.15)), wrap=True)
        # melody: eighth notes, some of them rests, stepping through the scale
        for e in range(8):
            if (bar % 4 == 3 and e >= 6) or rng.next() < -0.25:
                continue
            move = int((rng.next() + 1.0) * 2.5) - 2  # -2 .. 2
            step = max(0, min(len(scale) - 1, step + move))
            note = scale[step]
            if e == 0:  # the bar's first note sits on the chord
                note = min(chord + [n + 12 for n in chord], key=lambda c: abs(c - note))
            length = beat * (1.5 if e % 2 == 0 else 1.0)
            add_tone(buf, t0 + e * beat / 2, length + 0.8, midi(note), 0.2, attack=0.004,
                     decay=3.2, harmonics=piano, wrap=True)
    return buf


def generate(root):
    if shutil.which("lame") is None:
        raise SystemExit("lame is needed to encode the sounds: apt-get install lame")
    for name, buf in effects():
        write_mp3(buf, "%s/sound/%s" % (root, name), 64, 0.85)
    # the music sits under the effects
    write_mp3(background_track(), "%s/sound/bgm_main.mp3" % root, 48, 0.6)
