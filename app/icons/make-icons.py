#!/usr/bin/env python3
"""Draws the application icon (a page of text lines above a row of table cells, one of them
highlighted) at the sizes the window and the desktop use, as PNG files beside this script."""
import os
import struct
import zlib

BLUE = (38, 84, 166, 255)
WHITE = (255, 255, 255, 255)
LINE = (120, 140, 180, 255)
HIGHLIGHT = (0, 0, 255, 255)
CLEAR = (0, 0, 0, 0)


def colour(u, v):
    """The colour at (u, v), both from 0 to 1 across the icon."""
    r = 0.16  # corner radius of the rounded square
    cu = min(max(u, r), 1 - r)
    cv = min(max(v, r), 1 - r)
    if (u - cu) ** 2 + (v - cv) ** 2 > r * r:
        return CLEAR
    if 0.14 <= u <= 0.86 and 0.12 <= v <= 0.56:  # the page
        for top in (0.20, 0.31, 0.42):
            if top <= v <= top + 0.05 and u <= (0.78 if top != 0.42 else 0.60) and u >= 0.22:
                return LINE
        return WHITE
    for i, left in enumerate((0.12, 0.40, 0.68)):  # three cells
        if left <= u <= left + 0.22 and 0.64 <= v <= 0.86:
            return HIGHLIGHT if i == 1 else WHITE
    return BLUE


def png(size):
    rows = b""
    for y in range(size):
        rows += b"\0"
        for x in range(size):
            rows += bytes(colour((x + 0.5) / size, (y + 0.5) / size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for size in (16, 32, 48, 64, 128, 256):
        with open(os.path.join(here, f"quillvane-{size}.png"), "wb") as f:
            f.write(png(size))
