#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws a picture of an XPM file at twice its size: each pixel becomes four, and where two
neighbours of the same colour meet at a corner the corner takes their colour, so that diagonal
edges stay smooth instead of stepped (the Scale2x rule). Only the picture's own colours are used,
the mask colour among them, so the larger picture keeps the palette and the transparent parts.

usage: double-xpm.py IN.xpm OUT.xpm"""

import re
import sys


def read(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path).read())
    width, height, ncolors, cpp = map(int, strings[0].split()[:4])
    colors = strings[1:1 + ncolors]
    rows = strings[1 + ncolors:1 + ncolors + height]
    pixels = [[row[x * cpp:(x + 1) * cpp] for x in range(width)] for row in rows]
    return width, height, cpp, colors, pixels


def double(pixels):
    h, w = len(pixels), len(pixels[0])
    at = lambda x, y: pixels[min(max(y, 0), h - 1)][min(max(x, 0), w - 1)]
    out = [[None] * (2 * w) for _ in range(2 * h)]
    for y in range(h):
        for x in range(w):
            p, a, b, c, d = at(x, y), at(x, y - 1), at(x + 1, y), at(x - 1, y), at(x, y + 1)
            e0 = e1 = e2 = e3 = p
            if a != d and c != b:
                e0 = c if c == a else p
                e1 = b if a == b else p
                e2 = c if c == d else p
                e3 = b if d == b else p
            out[2 * y][2 * x], out[2 * y][2 * x + 1] = e0, e1
            out[2 * y + 1][2 * x], out[2 * y + 1][2 * x + 1] = e2, e3
    return out


def write(path, name, cpp, colors, pixels):
    h, w = len(pixels), len(pixels[0])
    lines = ['"%d %d %d %d",' % (w, h, len(colors), cpp)]
    lines += ['"%s",' % c for c in colors]
    lines += ['"%s",' % "".join(row) for row in pixels]
    lines[-1] = lines[-1].rstrip(",")
    with open(path, "w") as f:
        f.write("/* XPM */\nstatic const char* %s[] = {\n%s\n};\n" % (name, "\n".join(lines)))


def main():
    source, target = sys.argv[1], sys.argv[2]
    name = re.search(r"static\s+(?:const\s+)?char\s*\*\s*(?:const\s+)?(\w+)",
                     open(source).read()).group(1)
    _, _, cpp, colors, pixels = read(source)
    write(target, name + "_2x", cpp, colors, double(pixels))


if __name__ == "__main__":
    main()
