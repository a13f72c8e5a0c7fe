#!/usr/bin/python3
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
"""Compares two folders of pictures made by makepictures.

usage: same_pictures.py MADE_DIR COMMITTED_DIR

The same file names, sizes and alpha everywhere, and the same colours everywhere but on
translucent pixels, where one level per channel may differ: Qt's raster engine un-premultiplies
those with rounding that depends on the processor's vector instructions, so the same code
draws them a level apart on different machines. Anything more is a change of the pictures.
Exit status 0 when they are alike, 1 with one line per difference otherwise.
"""
import os
import subprocess
import sys

import numpy


def pixels(path):
    """(width, height, RGBA bytes as an array) of a PNG, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True,
                         capture_output=True).stdout
    w, h = int(size[0]), int(size[1])
    return w, h, numpy.frombuffer(raw, dtype=numpy.uint8).reshape(h, w, 4).astype(int)


def compare(made, committed):
    """The differences between two pictures beyond rounding, as text (empty when alike)."""
    with open(made, "rb") as a, open(committed, "rb") as b:
        if a.read() == b.read():
            return ""
    wa, ha, pa = pixels(made)
    wb, hb, pb = pixels(committed)
    if (wa, ha) != (wb, hb):
        return f"size {wa}x{ha}, committed {wb}x{hb}"
    alpha_differs = int((pa[..., 3] != pb[..., 3]).sum())
    if alpha_differs:
        return f"{alpha_differs} pixels with another alpha"
    colour = numpy.abs(pa[..., :3] - pb[..., :3]).max(axis=2)
    opaque = pa[..., 3] == 255
    beyond = int(((colour > 1) | ((colour > 0) & opaque)).sum())
    if beyond:
        return f"{beyond} pixels with other colours"
    return ""


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    made_dir, committed_dir = argv[1], argv[2]
    made, committed = sorted(os.listdir(made_dir)), sorted(os.listdir(committed_dir))
    if made != committed:
        print(f"files differ: made {made}, committed {committed}")
        return 1
    failed = False
    for name in made:
        difference = compare(os.path.join(made_dir, name), os.path.join(committed_dir, name))
        if difference:
            print(f"{name}: {difference}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
