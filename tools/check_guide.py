#!/usr/bin/env python3
"""Opens the operator's guide in headless Chromium and checks what a reader sees.

    check_guide.py GUIDE_HTML [SCREENSHOT_PNG]

1. A copy of the guide with a check script added (the guide itself has none)
   is loaded; after the page's load event the script notes every picture that
   did not load (naturalWidth 0) and the page's text length; --dump-dom gives
   the result back.
2. The guide itself is rendered to PNG; the picture must not be blank (most of
   it one colour): the guide's text and window pictures show.
Exit code 0 when both hold; the reasons otherwise.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

from png_pixels import png_pixels

CHECK_SCRIPT = """<script>
window.addEventListener('load', () => {
  const images = [...document.images];
  const broken = images.filter(i => !i.complete || i.naturalWidth === 0).map(i => i.alt.slice(0, 40));
  const out = document.createElement('pre');
  out.id = 'guide-check';
  out.textContent = 'GUIDE-CHECK images=' + images.length + ' broken=' + broken.length +
    ' text=' + document.body.innerText.length + ' height=' + document.body.scrollHeight +
    (broken.length ? ' first-broken=' + JSON.stringify(broken[0]) : '') + ' END';
  document.body.appendChild(out);
});
</script>
"""


def chromium(profile, *args):
    command = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + str(profile), *args]
    # Chromium refuses to run as root inside its sandbox.
    if os.geteuid() == 0:
        command.insert(2, "--no-sandbox")
    return subprocess.run(command, capture_output=True, text=True, timeout=120)


def main(guide, screenshot=None):
    guide = pathlib.Path(guide).resolve()
    problems = []
    with tempfile.TemporaryDirectory(prefix="guide-check-") as work:
        work = pathlib.Path(work)
        check_page = work / "check.html"
        check_page.write_text(guide.read_text(encoding="utf-8").replace("</body>", CHECK_SCRIPT + "</body>"),
                              encoding="utf-8")
        result = chromium(work / "profile-dom", "--virtual-time-budget=10000", "--dump-dom", check_page.as_uri())
        found = re.search(r"GUIDE-CHECK images=(\d+) broken=(\d+) text=(\d+) height=(\d+)[^<]*END", result.stdout)
        print("guide check: " + (found.group(0) if found else "no result from Chromium"))
        if not found:
            problems.append("Chromium gave no result: " + result.stderr.strip()[-500:])
        else:
            fields = dict(zip(("images", "broken", "text", "height"), found.groups()))
            if int(fields["images"]) == 0 or int(fields["broken"]) != 0:
                problems.append(f"pictures: {fields['images']} in the page, {fields['broken']} did not load")
            if int(fields["text"]) < 1000:
                problems.append(f"only {fields['text']} characters of text")

        shot = work / "guide.png"
        result = chromium(work / "profile-shot", "--hide-scrollbars", "--window-size=900,2400",
                          "--screenshot=" + str(shot), guide.as_uri())
        if not shot.exists():
            problems.append("Chromium made no screenshot: " + result.stderr.strip()[-500:])
        else:
            rows = png_pixels(shot.read_bytes())
            counts = {}
            for row in rows:
                for pixel in row:
                    counts[pixel] = counts.get(pixel, 0) + 1
            total = sum(counts.values())
            most = max(counts.values()) / total
            print(f"guide check: screenshot {len(rows[0])}x{len(rows)}, {len(counts)} colours, "
                  f"the commonest covers {most:.0%}")
            if len(counts) < 16 or most > 0.97:
                problems.append("the rendered page is blank")
            if screenshot:
                shutil.copyfile(shot, screenshot)
    for problem in problems:
        print("guide check: FAILED: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
