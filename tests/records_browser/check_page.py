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
        self.fills = {}         # station -> the fills of its bars
        self.breaks = []        # hours without production the chart marks as a break
        self.order = []         # ids of the page's parts in the order they come
        self.status = None      # (class, text) of the status line
        self.tables = {}        # id -> rows of cell texts
        self.table = None
        self.row = None
        self.cell = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.order.append(a["id"])
        if tag == "rect" and a.get("class") == "bar":
            self.bars.append((a["data-station"], a["data-hour"], int(a["data-count"])))
            self.fills.setdefault(a["data-station"], set()).add(a["fill"])
        elif tag == "g" and a.get("class") == "break":
            self.breaks.append(int(a["data-hours"]))
        elif tag == "p" and a.get("id") == "status":
            self.status = [a.get("class"), ""]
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
        elif tag == "p" and isinstance(self.status, list):
            self.status = tuple(self.status)

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        if isinstance(self.status, list):
            self.status[1] += data


def main():
    dom, png = sys.argv[1], sys.argv[2]
    page = Page()
    page.feed(open(dom, encoding="utf-8").read())
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    expect(page.status == ("bad", "Findings: 1 serial number given more than once, 1 unreadable line in 1 file"),
           f"status line {page.status}")
    parts = [p for p in page.order if p in ("status", "duplicates", "unreadable", "stations", "per-hour-chart")]
    expect(parts == ["status", "duplicates", "unreadable", "stations", "per-hour-chart"],
           f"the page's parts in the order {parts}")
    later = [(f"S{i + 3}", "2024-03-16 08:00", 1) for i in range(10)]
    expect(sorted(page.bars) == sorted([
        ("A", "2024-03-15 10:00", 1), ("A", "2024-03-15 11:00", 1), ("A", "2024-03-15 12:00", 1),
        ("B", "2024-03-15 11:00", 2)] + later), f"chart bars {page.bars}")
    fills = [tuple(sorted(f)) for f in page.fills.values()]
    expect(len(fills) == 12 and len(set(fills)) == 12 and all(len(f) == 1 for f in fills),
           f"each station's bars of one look of its own: {page.fills}")
    expect(page.breaks == [19], f"the night without production as a break of 19 hours: {page.breaks}")
    stations = page.tables.get("stations", [])[1:]
    expect([r[:4] for r in stations[:2]] == [["A", "3", "1", "1"], ["B", "2", "0", "1"]] and
           stations[0][4:5] and stations[0][4].endswith("/A/logs"), f"stations table {stations}")
    dup = page.tables.get("duplicates", [])[1:]
    expect([tuple(r[i] for i in (0, 1, 4, 5) if i < len(r)) for r in dup] == [("A", "VEK65F42AB0", "5", "FT000002"),
                                                      ("B", "VEK65F42AB0", "3", "FT000011")],
           f"duplicates table {dup}")
    unreadable = page.tables.get("unreadable", [])[1:]
    expect(len(unreadable) == 1 and len(unreadable[0]) == 4 and unreadable[0][0] == "B" and unreadable[0][2] == "6" and
           unreadable[0][1].endswith("B/logs/2024-03-15-09-59-00.log"),
           f"unreadable table {unreadable}")
    hours = page.tables.get("per-hour", [])
    zeros = ["0"] * 10
    expect(hours[1:] == [["2024-03-15 10:00", "1", "0"] + zeros, ["2024-03-15 11:00", "1", "2"] + zeros,
                         ["2024-03-15 12:00", "1", "0"] + zeros, ["no production for 19 h"],
                         ["2024-03-16 08:00", "0", "0"] + ["1"] * 10], f"per-hour table {hours}")

    rows = png_pixels(open(png, "rb").read())
    colours = {"A": (0x1F, 0x77, 0xB4), "B": (0xFF, 0x7F, 0x0E)}
    for station, rgb in colours.items():
        painted = sum(1 for row in rows for pixel in row if pixel == rgb)
        expect(painted > 500, f"station {station}'s bars: {painted} pixels of its colour in the picture")
    if failures:
        print("check_page: " + "\ncheck_page: ".join(failures))
        sys.exit(1)


main()
