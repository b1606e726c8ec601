"""Checks the report as Chromium built and drew it: check_page.py DOM_HTML PNG."""
import html.parser
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
from png_pixels import png_pixels  # noqa: E402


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

    rows = png_pixels(open(png, "rb").read())
    colours = {"A": (0x1F, 0x77, 0xB4), "B": (0xFF, 0x7F, 0x0E)}
    for station, rgb in colours.items():
        painted = sum(1 for row in rows for pixel in row if pixel == rgb)
        expect(painted > 500, f"station {station}'s bars: {painted} pixels of its colour in the picture")
    if failures:
        print("check_page: " + "\ncheck_page: ".join(failures))
        sys.exit(1)


main()
