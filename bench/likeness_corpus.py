#!/usr/bin/python3
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
"""How close our XM renders are to the reference player's, over a corpus of modules.

Renders every module of the corpus with xmrender (the tracker-compatible mode, or
the panel's own rules with --strict), with openmpt123 (the reference) and with xmp
(a peer), scores ours and xmp's against the reference with likeness.py (level and
spectral agreement) and prints per-module scores, the means, how many modules reach
0.9 and the worst real songs.

The corpus:
  - real songs: the panel's two songs (resources/songs) and the XM modules that a
    few Debian packages ship (games' music); the script downloads those packages
    itself with apt-get into its cache folder, never into the source tree;
  - test modules: the small one-rule modules of the tracker likeness test, written
    by running that test with VZ_LIKENESS_DIR set;
  - any *.xm given with --add.
With --saved-by-the-tracker every module is scored as a copy whose header names
the tracker itself as the program that saved it ("FastTracker v2.00   "); many
public modules carry that name, and the reference takes them for the tracker's
own songs or ModPlug's by the rest of the file, playing each by rules of their own.
Each module's maker as xmrender --info names it is held against the one
openmpt123 --info decided on; the modules where they differ are listed.
Reference and peer renders are cached by the module's content; ours are made anew.

Needs openmpt123, xmp and python3-numpy. Exit status 0, 1 when nothing could be
scored, 2 for a usage error."""

import argparse
import concurrent.futures
import gzip
import hashlib
import runpy
import os
import shutil
import subprocess
import sys
import tempfile
import types
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# Debian packages whose data hold XM modules (some under other extensions).
# Every package of the archive with a file named *.xm (apt-file), the emscripten
# compiler's test data aside, and two whose songs are named otherwise.
PACKAGES = ["ballz-data", "bomberclone-data", "ceferino-data", "clanlib-doc",
            "criticalmass-data", "dodgindiamond2", "fb-music-high", "flobopuyo",
            "gambas3-examples", "gemdropx", "heroes-sound-tracks", "njam-data",
            "pekka-kana-2-data", "powermanga-data", "rafkill-data", "ri-li-data",
            "sludge-doc", "solarwolf", "tecnoballz-data", "vodovod", "vor"]
XM_MAGIC = b"Extended Module: "
GOOD = 0.9


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def find_likeness(explicit):
    if explicit:
        return Path(explicit)
    for parent in [ROOT, *ROOT.parents]:
        candidate = parent / "shared" / "tools" / "likeness.py"
        if candidate.exists():
            return candidate
    return None


def load_likeness(path):
    # Run as a module of its own: its command-line part stays asleep.
    return types.SimpleNamespace(**runpy.run_path(str(path), run_name="likeness"))


def is_xm(path):
    try:
        with open(path, "rb") as f:
            return f.read(len(XM_MAGIC)).lower() == XM_MAGIC.lower()
    except OSError:
        return False


def fetch_debian(cache):
    """The XM modules of PACKAGES, downloading and unpacking what is missing."""
    debs, unpacked = cache / "debs", cache / "packages"
    debs.mkdir(parents=True, exist_ok=True)
    songs = []
    for name in PACKAGES:
        target = unpacked / name
        if not target.exists():
            if not list(debs.glob(name + "_*.deb")):
                log("fetching", name)
                r = subprocess.run(["apt-get", "download", name], cwd=debs,
                                   capture_output=True, text=True)
                if r.returncode != 0:
                    log("cannot download %s: %s" % (name, r.stderr.strip()))
                    continue
            deb = sorted(debs.glob(name + "_*.deb"))[-1]
            tmp = unpacked / (name + ".tmp")
            shutil.rmtree(tmp, ignore_errors=True)
            tmp.mkdir(parents=True)
            subprocess.run(["dpkg-deb", "-x", str(deb), str(tmp)], check=True)
            # Some examples ship their songs compressed.
            for packed in tmp.rglob("*.xm.gz"):
                packed.with_suffix("").write_bytes(gzip.decompress(packed.read_bytes()))
            tmp.rename(target)
        for f in sorted(target.rglob("*")):
            if f.is_file() and f.stat().st_size > 1024 and is_xm(f):
                # Two songs of a package may share a file name in folders of their own.
                label = "%s/%s" % (name, f.name)
                if any(s[1] == label for s in songs):
                    label = "%s/%s/%s" % (name, f.parent.name, f.name)
                songs.append(("real", label, f))
    return songs


def compose_tests(build, out):
    """The tracker likeness test's modules, written by the test itself into out."""
    tests = build / "tests" / "unit" / "player" / "player_tests"
    if not tests.exists():
        log("no %s: test modules left out" % tests)
        return []
    env = dict(os.environ, VZ_LIKENESS_DIR=str(out))
    # The test's own verdicts do not matter here, only the modules it writes.
    subprocess.run([str(tests), "--gtest_filter=TrackerLikenessTest.*"], env=env,
                   capture_output=True)
    return [("test", "test/" + f.stem, f) for f in sorted(out.glob("*.xm"))]


def saved_by_the_tracker(module, folder):
    """A copy of the module whose header names the tracker as the program that saved it."""
    data = bytearray(module.read_bytes())
    if len(data) >= 60:
        data[38:58] = b"FastTracker v2.00   "
    folder.mkdir(parents=True)
    copy = folder / module.name
    copy.write_bytes(data)
    return copy


def digest(path):
    return hashlib.sha1(path.read_bytes()).hexdigest()[:16]


def render_reference(module, wav, seconds):
    with tempfile.TemporaryDirectory() as tmp:
        copy = Path(tmp) / "song.xm"
        shutil.copyfile(module, copy)
        cmd = ["openmpt123", "--quiet", "--force", "--render", "--no-float", "--filter", "2",
               "--dither", "0", "--samplerate", "48000"]
        if seconds:
            cmd += ["--end-time", str(seconds)]
        r = subprocess.run(cmd + [str(copy)], capture_output=True, text=True)
        out = Path(str(copy) + ".wav")
        if r.returncode != 0 or not out.exists():
            return "openmpt123 failed: " + (r.stderr.strip() or r.stdout.strip())[:200]
        shutil.move(str(out), wav)
    return None


def render_xmp(module, wav, seconds):
    cmd = ["xmp", "--quiet", "--nocmd", "--norc", "-f", "48000", "-o", str(wav)]
    if seconds:
        cmd += ["-t", str(int(seconds + 0.999))]
    r = subprocess.run(cmd + [str(module)], capture_output=True, text=True)
    if r.returncode != 0 or not Path(wav).exists():
        return "xmp failed: " + r.stderr.strip()[:200]
    return None


def render_ours(xmrender, strict, module, wav, seconds):
    cmd = [str(xmrender), "--quiet"] + (["--strict"] if strict else [])
    if seconds:
        cmd += ["--seconds", str(seconds)]
    # Through standard output: a file would be synced to the disk before it is put in place.
    with open(wav, "wb") as out:
        r = subprocess.run(cmd + [str(module), "-"], stdout=out, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        return r.stderr.strip().splitlines()[0] if r.stderr.strip() else "xmrender failed"
    return None


def reference_info(module):
    """The maker openmpt123 --info names, the song's length in seconds and its subsongs."""
    r = subprocess.run(["openmpt123", "--info", str(module)], capture_output=True)
    fields = {}
    for line in r.stdout.decode("utf-8", "replace").splitlines():
        key, _, value = line.partition(": ")
        fields[key.rstrip(".")] = value.rstrip()
    length = None
    if "Duration" in fields:
        minutes, _, secs = fields["Duration"].partition(":")
        try:
            length = int(minutes) * 60 + float(secs)
        except ValueError:
            pass
    return fields.get("Tracker"), length, int(fields.get("Subsongs", "1") or 1)


def wav_seconds(path):
    with wave.open(str(path), "rb") as w:
        return w.getnframes() / w.getframerate()


def our_maker(xmrender, module):
    r = subprocess.run([str(xmrender), "--info", str(module)], capture_output=True)
    for line in r.stdout.decode("utf-8", "replace").splitlines():
        if line.startswith("tracker: "):
            return line[len("tracker: "):].rstrip()
    return None


def score(args, likeness, renders, entry):
    kind, name, module = entry
    key = digest(module)
    ref = renders / (key + ".openmpt.wav")
    peer = renders / (key + ".xmp.wav")
    maker, length, subsongs = reference_info(module)
    result = {"kind": kind, "name": name, "maker": (our_maker(args.xmrender, module), maker)}
    if not ref.exists():
        why = render_reference(module, ref, args.seconds)
        if why:
            result["refused"] = why
            return result
    if not peer.exists():
        render_xmp(module, peer, args.seconds)  # a failure leaves xmp unscored
    with tempfile.TemporaryDirectory() as tmp:
        ours = Path(tmp) / "ours.wav"
        why = render_ours(args.xmrender, args.strict, module, ours, args.seconds)
        if why:
            result["refused"] = why
            return result
        result["ours"] = likeness.compare(str(ours), str(ref))[:2]
        # The reference plays every subsong one after the other, xmrender the first.
        if length is not None and subsongs == 1 and not args.seconds:
            result["length"] = (wav_seconds(ours), length)
    if peer.exists():
        result["xmp"] = likeness.compare(str(peer), str(ref))[:2]
    return result


def mean(values):
    return sum(values) / len(values) if values else float("nan")


def summary(label, results):
    if not results:
        return
    line = "%-6s %3d modules" % (label, len(results))
    for who in ("ours", "xmp"):
        scored = [r[who] for r in results if who in r]
        if scored:
            line += "   %s: level %.3f spectral %.3f (>= %.1f: %d)" % (
                who, mean([s[0] for s in scored]), mean([s[1] for s in scored]), GOOD,
                sum(1 for s in scored if s[0] >= GOOD))
    print(line)


def read_saved(path):
    saved = {}
    for line in Path(path).read_text().splitlines()[1:]:
        name, level, spectral = line.split("\t")[:3]
        saved[name] = (float(level), float(spectral))
    return saved


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter,
                                epilog="\n\n".join(__doc__.split("\n\n")[1:]))
    p.add_argument("--build", default=str(ROOT / "build"), help="build folder (default: build)")
    p.add_argument("--strict", action="store_true", help="render ours by the panel's own rules")
    p.add_argument("--xmrender", help="the xmrender to score (default: the build folder's)")
    p.add_argument("--cache", default=str(Path.home() / ".cache" / "vz-xm-corpus"),
                   help="where packages, test modules and reference renders are kept")
    p.add_argument("--likeness", help="path of likeness.py (default: shared/tools beside the tree)")
    p.add_argument("--no-fetch", action="store_true", help="use only packages already in the cache")
    p.add_argument("--no-tests", action="store_true", help="leave out the test modules")
    p.add_argument("--add", nargs="*", default=[], help="more XM files (counted as real songs)")
    p.add_argument("--only", help="score only modules whose name contains this text")
    p.add_argument("--seconds", type=float, default=0, help="render at most this many seconds")
    p.add_argument("--jobs", "-j", type=int, default=1, help="modules rendered at once (default 1)")
    p.add_argument("--save", help="write 'name level spectral' of ours to this file")
    p.add_argument("--against", help="show each module's change from a file written by --save")
    p.add_argument("--worst", type=int, default=5, help="real songs listed as the worst (default 5)")
    p.add_argument("--saved-by-the-tracker", action="store_true",
                   help="score copies whose header names the tracker as the program that saved them")
    args = p.parse_args()

    likeness_path = find_likeness(args.likeness)
    if not likeness_path or not likeness_path.exists():
        log("likeness.py not found; give it with --likeness")
        return 2
    for tool in ("openmpt123", "xmp"):
        if not shutil.which(tool):
            log(tool + " is not installed")
            return 2
    build = Path(args.build)
    args.xmrender = Path(args.xmrender or build / "tools" / "xmrender" / "xmrender")
    if not args.xmrender.exists():
        log("no %s: build the xmrender target first" % args.xmrender)
        return 2
    likeness = load_likeness(likeness_path)
    cache = Path(args.cache)
    renders = cache / "renders"
    renders.mkdir(parents=True, exist_ok=True)

    corpus = [("real", "panel/" + f.name, f) for f in sorted((ROOT / "resources" / "songs").glob("*.xm"))]
    if not args.no_fetch or (cache / "packages").exists():
        if args.no_fetch:
            PACKAGES[:] = [n for n in PACKAGES if (cache / "packages" / n).exists()]
        corpus += fetch_debian(cache)
    # The modules of this run's own: two runs at once must not write over each other's.
    with tempfile.TemporaryDirectory() as copies:
        if not args.no_tests:
            composed = Path(copies) / "composed"
            composed.mkdir()
            corpus += compose_tests(build, composed)
        corpus += [("real", "added/" + Path(f).name, Path(f)) for f in args.add]
        if args.only:
            corpus = [e for e in corpus if args.only in e[1]]

        if args.saved_by_the_tracker:
            corpus = [(kind, name, saved_by_the_tracker(module, Path(copies) / str(i)))
                      for i, (kind, name, module) in enumerate(corpus)]
        with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
            results = list(pool.map(lambda e: score(args, likeness, renders, e), corpus))

    saved = read_saved(args.against) if args.against else {}
    mode = "strict" if args.strict else "tracker-compatible"
    print("%-44s %-13s %-13s%s" % ("module (ours: %s)" % mode, "ours lvl  sp", "xmp lvl  sp",
                                   "  change" if saved else ""))
    for r in results:
        if "refused" in r:
            print("%-44s refused: %s" % (r["name"], r["refused"]))
            continue
        o, x = r["ours"], r.get("xmp")
        line = "%-44s %.3f %.3f   %s" % (r["name"], o[0], o[1],
                                         "%.3f %.3f" % x if x else "  -     -  ")
        if r["name"] in saved:
            before = saved[r["name"]]
            line += "  %+.3f %+.3f" % (o[0] - before[0], o[1] - before[1])
        print(line)

    scored = [r for r in results if "ours" in r]
    if not scored:
        log("nothing was scored")
        return 1
    print()
    summary("all", scored)
    summary("real", [r for r in scored if r["kind"] == "real"])
    summary("tests", [r for r in scored if r["kind"] == "test"])
    # An xmrender older than its tracker line names none.
    makers = [r for r in results if None not in r["maker"]]
    differ = [r for r in makers if r["maker"][0] != r["maker"][1]]
    if makers:
        print("makers: %d of %d as the reference names them%s" % (
            len(makers) - len(differ), len(makers),
            "; differ: " + ", ".join("%s (ours %s, reference %s)" % (r["name"], *r["maker"])
                                     for r in differ) if differ else ""))
    timed = [r for r in scored if "length" in r]
    # openmpt123 gives the length to the millisecond, xmrender renders to the frame.
    off = [r for r in timed if abs(r["length"][0] - r["length"][1]) > 0.002]
    if timed:
        print("lengths: %d of %d as the reference's%s" % (
            len(timed) - len(off), len(timed),
            "; differ: " + ", ".join("%s (ours %.3f s, reference %.3f s)" % (r["name"], *r["length"])
                                     for r in off) if off else ""))
    refused = [r for r in results if "refused" in r]
    if refused:
        print("refused: %d (%s)" % (len(refused), ", ".join(r["name"] for r in refused)))
    real = sorted((r for r in scored if r["kind"] == "real"), key=lambda r: r["ours"][0])
    print("worst real songs (ours level/spectral):",
          ", ".join("%s %.3f/%.3f" % (r["name"], *r["ours"]) for r in real[: args.worst]))
    if args.save:
        with open(args.save, "w") as f:
            f.write("name\tlevel\tspectral\n")
            for r in scored:
                f.write("%s\t%.4f\t%.4f\n" % (r["name"], *r["ours"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
