#!/usr/bin/python3
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
"""Differential testing of xmrender against openmpt123 on small random XM modules.

Makes random modules (1-4 channels, a few rows at random speeds and tempos, notes with
random effects and volume-column commands, instrument numbers with and without notes,
key-offs, envelopes with sustain and loops, fadeout, auto-vibrato, one-shot, forward and
ping-pong samples in 8 or 16 bits, relative notes, finetune, linear and Amiga periods),
writes each in one maker's form (FastTracker 2, ModPlug, MilkyTracker, OpenMPT 1.18, 1.20,
1.24 and 1.28, another program), renders it with both players, scores ours with likeness.py and
keeps the worst ones with their scores. --shrink then cuts one kept module down (cells,
effects, rows, channels, instruments' features) while its score stays low.

Usage:
  bench/differential.py --count 400 --seed 1 -j8 --out /tmp/diff   # try, keep the worst
  bench/differential.py --shrink /tmp/diff/s0123-ft2.xm             # smallest failing case
  bench/differential.py --score FILE.xm                            # one module's score
Prints one line per kept module ("score level spectral seed form file"), then the
distribution of scores. Needs openmpt123 and python3-numpy; exit status 0, 2 on a
usage error."""

import argparse
import concurrent.futures
import json
import math
import random
import runpy
import struct
import subprocess
import sys
import tempfile
import types
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FORMS = {  # maker form: (tracker name, title padding)
    "ft2": ("FastTracker v2.00", b" "),
    "modplug": ("FastTracker v2.00", b"\0"),
    "milky": ("MilkyTracker 1.02.00", b"\0"),
    "mpt118": ("OpenMPT 1.18.00.00", b"\0"),
    "mpt120": ("OpenMPT 1.20.00.00", b"\0"),
    "mpt124": ("OpenMPT 1.24.00.00", b"\0"),
    "mpt128": ("OpenMPT 1.28.00.12", b"\0"),
    "other": ("Skale Tracker", b"\0"),
}


# ---- the module: a dict of plain values, so that it can be saved and shrunk ----

def rnd_envelope(r):
    n = r.randint(2, 6)
    x, points = 0, []
    for _ in range(n):
        points.append([x, r.randint(0, 64)])
        x += r.randint(2, 24)
    env = {"points": points, "sustain": None, "loop": None}
    if r.random() < 0.5:
        env["sustain"] = r.randrange(n)
    if r.random() < 0.3:
        a = r.randrange(n)
        env["loop"] = [a, r.randint(a, n - 1)]
    return env


def rnd_instrument(r):
    period = r.choice([16, 24, 32, 48, 64])
    length = r.randint(2, 40) * period
    shape = r.choice(["square", "saw", "sine", "noise"])
    loop = r.choice([0, 1, 1, 2])
    ls = r.randrange(length // 2) if loop else 0
    ll = r.randint(period, length - ls) if loop else 0
    return {
        "shape": shape, "period": period, "length": length, "bits": r.choice([8, 16]),
        "loop": loop, "loop_start": ls, "loop_len": ll,
        "volume": r.choice([64, 64, 48, 32, r.randint(0, 64)]), "pan": r.randint(0, 255),
        "relnote": r.randint(-12, 12), "finetune": r.randint(-128, 127),
        "venv": rnd_envelope(r) if r.random() < 0.5 else None,
        "penv": rnd_envelope(r) if r.random() < 0.3 else None,
        "fadeout": r.choice([0, 0, 256, 1024, 4095, 32767]),
        "vibrato": [r.randint(0, 3), r.randint(0, 40), r.randint(0, 15), r.randint(0, 63)]
        if r.random() < 0.25 else [0, 0, 0, 0],
    }


def rnd_effect(r, speed):
    """An (effect, parameter) pair from the whole XM set; jumps and loops are left out."""
    kind = r.choice("0123456789ACEEEFGHKLPRTX")
    xy = lambda hi=15: (r.randint(0, hi) << 4) | r.randint(0, 15)
    one = lambda: r.choice([r.randint(1, 15) << 4, r.randint(1, 15)])
    if kind == "E":
        sub = r.choice([1, 2, 3, 4, 5, 7, 9, 0xA, 0xB, 0xC, 0xD, 0xE])
        y = r.randint(0, min(15, speed + 1)) if sub in (9, 0xC, 0xD) else r.randint(0, 15)
        return 0xE, (sub << 4) | y
    if kind == "F":
        return 0xF, r.choice([r.randint(1, 12), r.randint(60, 220)])
    if kind == "X":
        return 33, (r.randint(1, 2) << 4) | r.randint(0, 15)
    code = {"A": 10, "C": 12, "G": 16, "H": 17, "K": 20, "L": 21, "P": 25, "R": 27, "T": 29}
    code = code.get(kind, None) if not kind.isdigit() else int(kind)
    param = {10: one(), 12: r.randint(0, 64), 16: r.randint(0, 64), 17: one(),
             20: r.randint(0, speed), 21: r.randint(0, 60), 25: one(),
             9: r.randint(0, 8), 1: r.randint(1, 40), 2: r.randint(1, 40),
             3: r.choice([r.randint(1, 40), 0xFF]), 5: one(), 6: one()}.get(code)
    return code, xy() if param is None else param


def rnd_volume(r):
    return r.choice([r.randint(0x10, 0x50), r.randint(0x60, 0xFF)])


def rnd_module(seed):
    r = random.Random(seed)
    speed = r.randint(2, 8)
    nch, nrows, nins = r.randint(1, 4), r.randint(8, 24), r.randint(1, 3)
    rows = []
    for _ in range(nrows):
        row = []
        for _ in range(nch):
            n = i = v = e = p = 0
            x = r.random()
            if x < 0.4:
                n = r.randint(30, 75)
            elif x < 0.47:
                n = 97
            if (n and n < 97 and r.random() < 0.85) or r.random() < 0.08:
                i = r.randint(1, nins + (1 if r.random() < 0.05 else 0))
            if r.random() < 0.3:
                v = rnd_volume(r)
            if r.random() < 0.4:
                e, p = rnd_effect(r, speed)
            row.append([n, i, v, e, p])
        rows.append(row)
    return {"seed": seed, "speed": speed, "bpm": r.randint(90, 200), "linear": r.random() < 0.8,
            "nch": nch, "rows": rows, "instruments": [rnd_instrument(r) for _ in range(nins)]}


# ---- writing it as an XM file in one maker's form ----

def wave_data(ins):
    n, per = ins["length"], ins["period"]
    noise = random.Random(per * 7919 + n)
    out = []
    for k in range(n):
        ph = (k % per) / per
        v = {"square": 1.0 if ph < 0.5 else -1.0, "saw": 2 * ph - 1,
             "sine": math.sin(2 * math.pi * ph), "noise": noise.uniform(-1, 1)}[ins["shape"]]
        out.append(int(v * (120 if ins["bits"] == 8 else 30000)))
    return out


def env_bytes(env):
    points = (env["points"] if env else [])[:12]
    data = b"".join(struct.pack("<HH", x, y) for x, y in points).ljust(48, b"\0")
    return data, points


def write_xm(mod, form, path):
    tracker, pad = FORMS[form]
    title = ("diff %d" % mod["seed"]).encode().ljust(20, pad)
    nch = mod["nch"] + (mod["nch"] & 1)  # XM channel counts are even
    h = bytearray(b"Extended Module: " + title + b"\x1a" + tracker.encode().ljust(20, b" ")
                  + struct.pack("<H", 0x104))
    h += struct.pack("<IHHHHHHHH", 276, 1, 0, nch, 1, len(mod["instruments"]),
                     1 if mod["linear"] else 0, mod["speed"], mod["bpm"]) + bytes(256)
    body = bytearray()
    for row in mod["rows"]:
        for c in row + [[0] * 5] * (nch - len(row)):
            mask = sum(1 << k for k, x in enumerate(c) if x)
            body += bytes([0x80 | mask] + [x for x in c if x])
    h += struct.pack("<IBHH", 9, 0, len(mod["rows"]), len(body)) + body
    for ins in mod["instruments"]:
        venv, vpts = env_bytes(ins["venv"])
        penv, ppts = env_bytes(ins["penv"])
        ih = struct.pack("<I", 263) + b"ins".ljust(22, b"\0") + bytes([0]) + struct.pack("<HI", 1, 40)
        ih += bytes(96) + venv + penv + bytes([len(vpts), len(ppts)])
        for env in (ins["venv"], ins["penv"]):
            s = env["sustain"] if env and env["sustain"] is not None else 0
            lp = env["loop"] if env and env["loop"] else [0, 0]
            ih += bytes([s, lp[0], lp[1]])
        flags = []
        for env in (ins["venv"], ins["penv"]):
            flags.append((1 | (2 if env["sustain"] is not None else 0) | (4 if env["loop"] else 0))
                         if env else 0)
        ih += bytes(flags) + bytes(ins["vibrato"]) + struct.pack("<H", ins["fadeout"]) + bytes(22)
        data = wave_data(ins)
        width = 2 if ins["bits"] == 16 else 1
        kind = ins["loop"] | (16 if width == 2 else 0)
        sh = struct.pack("<IIIBbBBbB", len(data) * width, ins["loop_start"] * width,
                         ins["loop_len"] * width, ins["volume"], ins["finetune"] - 256 * (ins["finetune"] > 127),
                         kind, ins["pan"], ins["relnote"], 0) + b"smp".ljust(22, b"\0")
        prev, deltas = 0, bytearray()
        for x in data:
            if width == 2:
                deltas += struct.pack("<h", (x - prev + 32768) % 65536 - 32768)
            else:
                deltas += struct.pack("<b", (x - prev + 128) % 256 - 128)
            prev = x
        h += ih + sh + deltas
    Path(path).write_bytes(h)


# ---- rendering and scoring ----

def load_likeness():
    for parent in [ROOT, *ROOT.parents]:
        candidate = parent / "shared" / "tools" / "likeness.py"
        if candidate.exists():
            return types.SimpleNamespace(**runpy.run_path(str(candidate), run_name="likeness"))
    sys.exit("likeness.py not found")


def score_file(xm, xmrender, likeness):
    """(level, spectral) of our render of xm against openmpt123's, or None when one fails."""
    xm = Path(xm)
    with tempfile.TemporaryDirectory() as tmp:
        ref, ours = Path(tmp) / "ref.wav", Path(tmp) / "ours.wav"
        src = Path(tmp) / "m.xm"
        src.write_bytes(xm.read_bytes())
        a = subprocess.run(["openmpt123", "--render", "--no-float", "--filter", "2", "--dither", "0",
                            "--samplerate", "48000", "--force", "-q", str(src)], capture_output=True)
        (Path(tmp) / "m.xm.wav").rename(ref) if a.returncode == 0 else None
        b = subprocess.run([str(xmrender), "-q", str(src), str(ours)], capture_output=True)
        if a.returncode or b.returncode or not ref.exists() or not ours.exists():
            return None
        level, spectral = likeness.compare(str(ours), str(ref))[:2]
        return level, spectral


def trial(args):
    seed, form, out, xmrender, likeness = args
    mod = rnd_module(seed)
    path = Path(out) / ("s%05d-%s.xm" % (seed, form))
    write_xm(mod, form, path)
    s = score_file(path, xmrender, likeness)
    if s is None:
        path.unlink()
        return None
    path.with_suffix(".json").write_text(json.dumps(mod))
    return min(s), s[0], s[1], seed, form, str(path)


def distribution(scores):
    bins = [0.5, 0.8, 0.9, 0.95, 0.99, 1.01]
    counts, lo = [], 0.0
    for hi in bins:
        counts.append("%s-%s: %d" % (lo, min(hi, 1.0), sum(lo <= x < hi for x in scores)))
        lo = hi
    return "  ".join(counts)


# ---- shrinking one failing module ----

def shrink(xm, xmrender, likeness, bound):
    """Cuts the module beside xm (its .json) while its score stays below bound."""
    mod = json.loads(Path(xm).with_suffix(".json").read_text())
    form = Path(xm).stem.split("-", 1)[1]
    work = Path(xm).with_name(Path(xm).stem + "-min.xm")

    def bad(m):
        write_xm(m, form, work)
        s = score_file(work, xmrender, likeness)
        return s is not None and min(s) < bound

    def candidates(m):
        for k in range(len(m["rows"])):  # whole rows, from the end
            yield lambda x, k=len(m["rows"]) - 1 - k: x["rows"].pop(k) if len(x["rows"]) > 1 else None
        for ch in range(m["nch"]):
            def drop(x, ch=ch):
                if x["nch"] > 1:
                    x["nch"] -= 1
                    for row in x["rows"]:
                        row.pop(ch)
            yield drop
        for r, row in enumerate(m["rows"]):
            for ch, c in enumerate(row):
                for f in ((3, 4), (2,), (1,), (0, 1)):
                    if any(c[i] for i in f):
                        yield lambda x, r=r, ch=ch, f=f: [x["rows"][r][ch].__setitem__(i, 0) for i in f]
        for n, ins in enumerate(m["instruments"]):
            for key, plain in (("venv", None), ("penv", None), ("fadeout", 0),
                               ("vibrato", [0, 0, 0, 0]), ("relnote", 0), ("finetune", 0)):
                if ins[key] != plain:
                    yield lambda x, n=n, key=key, plain=plain: x["instruments"][n].__setitem__(key, plain)

    if not bad(mod):
        sys.exit("%s scores at least %.3f: nothing to shrink" % (xm, bound))
    changed = True
    while changed:
        changed = False
        for cut in list(candidates(mod)):
            trial_mod = json.loads(json.dumps(mod))
            try:
                cut(trial_mod)
            except (IndexError, KeyError):
                continue
            if trial_mod != mod and bad(trial_mod):
                mod, changed = trial_mod, True
                break
    write_xm(mod, form, work)
    work.with_suffix(".json").write_text(json.dumps(mod))
    return work, score_file(work, xmrender, likeness)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--count", type=int, default=200, help="modules to try (default 200)")
    p.add_argument("--seed", type=int, default=1, help="first seed (default 1)")
    p.add_argument("-j", type=int, default=8, help="renders at once (default 8)")
    p.add_argument("--out", default="/tmp/vz-differential", help="folder of the modules kept")
    p.add_argument("--keep", type=int, default=30, help="worst modules kept (default 30)")
    p.add_argument("--forms", default=",".join(FORMS), help="maker forms, in turn by seed")
    p.add_argument("--xmrender", default=str(ROOT / "build" / "tools" / "xmrender" / "xmrender"))
    p.add_argument("--shrink", metavar="XM", help="cut this kept module down to a small failing case")
    p.add_argument("--bound", type=float, default=0.9, help="score a shrunk module stays below")
    p.add_argument("--score", metavar="XM", help="print one module's level and spectral score")
    args = p.parse_args()
    likeness = load_likeness()
    if args.score:
        print(score_file(args.score, args.xmrender, likeness))
        return 0
    if args.shrink:
        work, s = shrink(args.shrink, args.xmrender, likeness, args.bound)
        print("%s %s" % (work, s))
        return 0
    forms = args.forms.split(",")
    if any(f not in FORMS for f in forms):
        p.error("forms are " + ", ".join(FORMS))
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    jobs = [(s, forms[s % len(forms)], out, args.xmrender, likeness)
            for s in range(args.seed, args.seed + args.count)]
    with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
        results = [x for x in pool.map(trial, jobs) if x]
    results.sort()
    for worst in results[args.keep:]:  # keep only the worst ones' files
        Path(worst[5]).unlink()
        Path(worst[5]).with_suffix(".json").unlink()
    for s in results[:args.keep]:
        print("%.3f %.3f %.3f %d %s %s" % s)
    print("tried %d, scored %d" % (args.count, len(results)))
    for i, form in enumerate(forms):
        mine = [x[0] for x in results if x[4] == form]
        if mine:
            print("%-8s mean %.4f  %s" % (form, sum(mine) / len(mine), distribution(mine)))
    print("all      mean %.4f  %s" % (sum(x[0] for x in results) / max(1, len(results)),
                                      distribution([x[0] for x in results])))
    (out / "scores.json").write_text(json.dumps(results))
    return 0


if __name__ == "__main__":
    sys.exit(main())
