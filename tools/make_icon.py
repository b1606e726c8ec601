#!/usr/bin/env python3
"""Draw the program's icons and write them as Windows .ico files.

    make_icon.py                 write res/progtool.ico and res/close_glyph.ico
    make_icon.py --app FILE      write only the application icon to FILE
    make_icon.py --close FILE    write only the Close button glyph to FILE
    make_icon.py --preview DIR   also write every rendered size as PNG into DIR

The application icon is a blue tile with a white USB trident. Every size is
rendered from the same shapes (not scaled down from the largest), with 4x4
supersampling for smooth edges; strokes get thicker at small sizes so that
the symbol stays readable at 16 pixels.

The .ico holds 256x256 as PNG and 128, 64, 48, 32, 16 as 32-bit DIBs with
alpha (BITMAPINFOHEADER, height doubled, bottom-up, followed by the 1-bit AND
mask). Output is deterministic, so rerunning the script leaves the files
unchanged. Standard library only.
"""

import argparse
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RES_DIR = os.path.normpath(os.path.join(HERE, "..", "src", "app", "res"))

APP_SIZES = (256, 128, 64, 48, 32, 16)
SUPERSAMPLE = 4


# ---------------------------------------------------------------------------
# Shape tests. Coordinates are in icon units: (0,0) top left, (1,1) bottom
# right, y growing downwards.

def sd_round_box(x, y, x0, y0, x1, y1, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def dist_segment(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = min(1.0, max(0.0, t))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def over(dst, src):
    """Porter-Duff 'over' on straight-alpha float RGBA tuples."""
    sa = src[3]
    if sa <= 0.0:
        return dst
    da = dst[3] * (1.0 - sa)
    a = sa + da
    return tuple((src[i] * sa + dst[i] * da) / a for i in range(3)) + (a,)


# ---------------------------------------------------------------------------
# The pictures.

def app_scene(size):
    """Return a function (x, y) -> RGBA for the application icon at `size`."""
    px = 1.0 / size
    # Strokes: 7.5 % of the icon, but never thinner than 1.5 pixels.
    half = max(0.0375, 0.75 * px)
    border = max(0.012, 1.0 * px)
    margin = 0.04 if size >= 32 else 0.0
    x0, y0, x1, y1 = margin, margin, 1.0 - margin, 1.0 - margin
    radius = 0.2 if size >= 32 else 0.16

    top, bottom = (52, 140, 226), (18, 74, 158)
    edge = (10, 46, 104)
    white = (255, 255, 255)

    if size >= 32:
        # Full trident: arrow head, two branches ending in a ball and a square.
        stem = (0.5, 0.30, 0.5, 0.76)
        head = ((0.5, 0.12), (0.385, 0.32), (0.615, 0.32))
        left = ((0.5, 0.64, 0.31, 0.535), (0.31, 0.535, 0.31, 0.42))
        ball = (0.31, 0.39, 0.065)
        right = ((0.5, 0.55, 0.69, 0.445), (0.69, 0.445, 0.69, 0.36))
        box = (0.69, 0.33, 0.06)
        foot = (0.5, 0.79, 0.085)
    else:
        # Small sizes: same picture with fewer, bolder parts.
        stem = (0.5, 0.30, 0.5, 0.76)
        head = ((0.5, 0.08), (0.33, 0.34), (0.67, 0.34))
        left = ((0.5, 0.66, 0.25, 0.52), (0.25, 0.52, 0.25, 0.40))
        ball = (0.25, 0.38, 0.11)
        right = ((0.5, 0.56, 0.75, 0.42), (0.75, 0.42, 0.75, 0.34))
        box = (0.75, 0.32, 0.1)
        foot = (0.5, 0.8, 0.12)

    def shade(x, y):
        d = sd_round_box(x, y, x0, y0, x1, y1, radius)
        if d > 0.0:
            return (0.0, 0.0, 0.0, 0.0)
        if d > -border:
            col = edge
        else:
            t = (y - y0) / (y1 - y0)
            col = tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3))
            # A soft highlight on the upper half gives the tile some depth.
            if y < 0.5:
                col = tuple(c + (255 - c) * 0.10 * (1 - y / 0.5) for c in col)
        px_col = col + (1.0,)

        hit = (dist_segment(x, y, *stem) <= half
               or in_triangle(x, y, *head)
               or any(dist_segment(x, y, *s) <= half for s in left)
               or any(dist_segment(x, y, *s) <= half for s in right)
               or math.hypot(x - ball[0], y - ball[1]) <= ball[2]
               or (abs(x - box[0]) <= box[2] and abs(y - box[1]) <= box[2])
               or math.hypot(x - foot[0], y - foot[1]) <= foot[2])
        if hit:
            px_col = white + (1.0,)
        return px_col

    return shade


def close_scene(size):
    """A red cross in the usual toolbar style, with a darker rim."""
    px = 1.0 / size
    a, b = 0.25, 0.75
    half = 1.35 * px
    rim = 0.75 * px
    fill = (222, 52, 44)
    dark = (150, 22, 18)

    def shade(x, y):
        d = min(dist_segment(x, y, a, a, b, b), dist_segment(x, y, a, b, b, a))
        if d > half + rim:
            return (0.0, 0.0, 0.0, 0.0)
        return (fill if d <= half else dark) + (1.0,)

    return shade


# ---------------------------------------------------------------------------
# Rendering and file formats.

def render(scene, size):
    """Supersample `scene` into `size` x `size` straight-alpha RGBA rows."""
    n = SUPERSAMPLE
    offs = [(i + 0.5) / n for i in range(n)]
    rows = []
    for py in range(size):
        row = bytearray()
        for pxl in range(size):
            r = g = b = a = 0.0
            for oy in offs:
                y = (py + oy) / size
                for ox in offs:
                    cr, cg, cb, ca = scene((pxl + ox) / size, y)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a > 0.0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png_bytes(rows, size):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)  # filter type 0 on every row
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib_bytes(rows, size):
    """32-bpp DIB as stored in an .ico: header, BGRA bottom-up, AND mask."""
    xor = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = row[4 * x:4 * x + 4]
            xor += bytes((b, g, r, a))
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def ico_bytes(images):
    """images: list of (size, data) in file order."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def build_icon(scene_for, sizes, preview_dir=None, stem="icon"):
    images = []
    for size in sizes:
        rows = render(scene_for(size), size)
        if preview_dir:
            with open(os.path.join(preview_dir, "%s_%d.png" % (stem, size)), "wb") as f:
                f.write(png_bytes(rows, size))
        data = png_bytes(rows, size) if size >= 256 else dib_bytes(rows, size)
        images.append((size, data))
    return ico_bytes(images)


def write(path, data):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (path, len(data)))


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--app", metavar="FILE", help="write the application icon")
    p.add_argument("--close", metavar="FILE", help="write the Close button glyph")
    p.add_argument("--preview", metavar="DIR", help="write each rendered size as PNG")
    args = p.parse_args(argv)
    if not args.app and not args.close:
        args.app = os.path.join(RES_DIR, "progtool.ico")
        args.close = os.path.join(RES_DIR, "close_glyph.ico")
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
    if args.app:
        write(args.app, build_icon(app_scene, APP_SIZES, args.preview, "progtool"))
    if args.close:
        write(args.close, build_icon(close_scene, (16,), args.preview, "close"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
