"""Checks the report as Chromium built and drew it: check_page.py DOM_HTML PNG."""
import html.parser
import struct
import sys
import zlib


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.bars = []          # (station, hour, count)
        self.tables = {}        # id -> rows of cell texts
        self.table = None
        self.row = None
        self.cell = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "rect" and a.get("class") == "bar":
            self.bars.append((a["data-station"], a["data-hour"], int(a["data-count"])))
        elif tag == "table":
            self.table = self.tables.setdefault(a.get("id", ""), [])
        elif tag == "tr" and self.table is not None:
            self.row = []
            self.table.append(self.row)
        elif tag in ("td", "th") and self.row is not None:
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.row.append(self.cell)
            self.cell = None
        elif tag == "table":
            self.table = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def png_pixels(path):
    """(width, height, rows of RGB(A) bytes) of an 8-bit, non-interlaced PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and colour in (2, 6), (depth, colour, interlace)
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + size
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = prev[i]
            ul = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + left) & 255
            elif f == 2:
                line[i] = (line[i] + up) & 255
            elif f == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif f == 4:
                p = left + up - ul
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - ul)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else ul)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def main():
    dom, png = sys.argv[1], sys.argv[2]
    page = Page()
    page.feed(open(dom, encoding="utf-8").read())
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    expect(sorted(page.bars) == sorted([
        ("A", "2024-03-15 10:00", 1), ("A", "2024-03-15 11:00", 1), ("A", "2024-03-15 12:00", 1),
        ("B", "2024-03-15 11:00", 2)]), f"chart bars {page.bars}")
    expect(page.tables.get("stations", [])[1:] == [["A", "3", "1", "1"], ["B", "2", "0", "1"]],
           f"stations table {page.tables.get('stations')}")
    dup = page.tables.get("duplicates", [])[1:]
    expect([(r[0], r[2], r[4]) for r in dup] == [("VEK65F42AB0", "A", "5"), ("VEK65F42AB0", "B", "3")],
           f"duplicates table {dup}")
    unreadable = page.tables.get("unreadable", [])[1:]
    expect(len(unreadable) == 1 and unreadable[0][1] == "6" and unreadable[0][0].endswith("B/logs/2024-03-15-09-59-00.log"),
           f"unreadable table {unreadable}")
    hours = page.tables.get("per-hour", [])
    expect(hours[1:] == [["2024-03-15 10:00", "1", "0"], ["2024-03-15 11:00", "1", "2"],
                         ["2024-03-15 12:00", "1", "0"]], f"per-hour table {hours}")

    width, height, bpp, rows = png_pixels(png)
    colours = {"A": (0x1F, 0x77, 0xB4), "B": (0xFF, 0x7F, 0x0E)}
    for station, rgb in colours.items():
        painted = sum(1 for row in rows for x in range(0, width * bpp, bpp) if tuple(row[x:x + 3]) == rgb)
        expect(painted > 500, f"station {station}'s bars: {painted} pixels of its colour in the picture")
    if failures:
        print("check_page: " + "\ncheck_page: ".join(failures))
        sys.exit(1)


main()
