#!/usr/bin/env python3
"""Makes the operator's guide: one HTML file with its pictures inside.

    make_guide.py TEMPLATE PICTURES_DIR VERSION OUT_HTML

TEMPLATE holds @VERSION@, @IMG:name@ (replaced by PICTURES_DIR/name.png as a
data: URI) and @ALT:name@ (the text the picture shows, from name.txt). A
picture the template names but the folder lacks is an error: the guide never
goes out with a hole in it.
"""
import base64
import html
import pathlib
import re
import struct
import sys
import zlib


def compressed_png(data):
    """The same PNG with its image data compressed: the window pictures come
    with stored (uncompressed) deflate blocks, 800 KB each."""
    out, pos, idat = [data[:8]], 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        elif kind == b"IEND":
            packed = zlib.compress(zlib.decompress(idat), 9)
            out.append(struct.pack(">I", len(packed)) + b"IDAT" + packed +
                       struct.pack(">I", zlib.crc32(b"IDAT" + packed)))
            out.append(data[pos:pos + 12 + length])
        else:
            out.append(data[pos:pos + 12 + length])
        pos += 12 + length
    return b"".join(out)


def main(template, pictures, version, out):
    pictures = pathlib.Path(pictures)
    page = pathlib.Path(template).read_text(encoding="utf-8")

    def picture(match):
        kind, name = match.group(1), match.group(2)
        if kind == "IMG":
            data = compressed_png((pictures / f"{name}.png").read_bytes())
            return "data:image/png;base64," + base64.b64encode(data).decode("ascii")
        text = (pictures / f"{name}.txt").read_text(encoding="latin-1").strip()
        return html.escape(" / ".join(line for line in text.splitlines() if line.strip()), quote=True)

    page = re.sub(r"@(IMG|ALT):([a-z_]+)@", picture, page)
    page = page.replace("@VERSION@", html.escape(version))
    pathlib.Path(out).write_text(page, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
