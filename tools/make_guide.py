#!/usr/bin/env python3
"""Makes the operator's guide from its one source, package/guide.json.

    make_guide.py plan GUIDE_JSON OUT_PLAN
    make_guide.py page GUIDE_JSON FRAME_HTML PICTURES_DIR RELEASE COMMIT OUT_HTML

plan: the steps' actions and claims for the picture taker
(drive/guide/guide_driver.cpp), which performs them on the real program.
page: one HTML file, its pictures inside as data: URIs (PICTURES_DIR/NAME.png,
with NAME.txt the text the picture shows as its alt text). Each step's
instruction is worded from the same actions the picture taker performed. A
picture the guide names but the folder lacks is an error: the guide never goes
out with a hole in it.
"""
import base64
import html
import pathlib
import struct
import sys
import zlib

import guide_source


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


def esc(text):
    return html.escape(text, quote=True)


def instruction(before, actions):
    return " ".join(filter(None, [before, guide_source.sentence(actions)]))


def picture(pictures, name):
    data = compressed_png((pictures / f"{name}.png").read_bytes())
    shown = (pictures / f"{name}.txt").read_text(encoding="latin-1")
    alt = " / ".join(line for line in shown.splitlines() if line.strip())
    return f'<img src="data:image/png;base64,{base64.b64encode(data).decode("ascii")}" alt="{esc(alt)}">'


def step_section(step, following, pictures):
    parts = [f'<section id="{esc(step["name"])}">\n<h2>{esc(step["title"])}</h2>']
    if "situation" in step:
        # Not an instruction: how the window in the picture came about.
        how = guide_source.sentence(step["do"], capital=False)
        if step["situation"]:
            how = f"{step['situation']}; then {how}"
        parts.append(f'<p class="how">How it came about: {esc(how)}</p>')
    else:
        parts.append(f'<p class="do">{esc(instruction(step.get("before"), step["do"]))}</p>')
    if step.get("picture"):
        parts.append(picture(pictures, step["name"]))
    parts.append(f"<p>{esc(step['shows'])}</p>")
    if step.get("then"):
        parts.append(f'<p class="next">Next: {esc(instruction(step.get("then_before"), step["then"]))}</p>')
        if step.get("then_shows"):
            parts.append(f"<p>{esc(step['then_shows'])}</p>")
    elif step.get("repeat"):
        parts.append(f'<p class="next">Next, for every further adapter: '
                     f'{esc(instruction(step.get("before"), step["do"]))}</p>')
    elif following:
        parts.append(f'<p class="next">Next: {esc(instruction(following.get("before"), following["do"]))}</p>')
    parts.append("</section>")
    return "\n".join(parts)


# Where the operator meets a message: the station's window or Windows' own screen.
SHOWN_IN = {"list": "message list", "dialog": "dialog", "shutdown": "Windows\u2019 shut-down screen"}


def messages_table(guide):
    rows = ["<tr><th>Message</th><th>Shown in</th><th>The adapter in hand</th><th>What to do</th>"
            "<th>Call the line engineer</th></tr>"]
    for m in guide["messages"]:
        message = f"<q>{esc(m['text'])}</q>"
        if m.get("variants"):
            message += '<ul class="variants">' + "".join(f"<li>{esc(v)}</li>" for v in m["variants"]) + "</ul>"
        engineer = m["engineer"]
        engineer = "no" if engineer is False else engineer
        rows.append(f"<tr><td>{message}</td><td>{SHOWN_IN[m['shown']]}</td>"
                    f"<td>{esc(m['adapter'])}</td><td>{esc(m['do'])}</td><td>{esc(engineer)}</td></tr>")
    return "<table>\n" + "\n".join(rows) + "\n</table>"


def page(guide_json, frame, pictures, release, commit, out):
    guide = guide_source.load(guide_json)
    pictures = pathlib.Path(pictures)
    body = [f'<p class="release">Release {esc(release)}, built from commit {esc(commit)}.</p>',
            f"<p>{esc(guide['intro'])}</p>",
            '<section id="starting">\n<h2>Starting the program</h2>\n' +
            "\n".join(f"<p>{esc(p)}</p>" for p in guide["starting"]) + "\n</section>"]
    for scene in guide["scenes"]:
        steps = scene["steps"]
        for i, step in enumerate(steps):
            body.append(step_section(step, steps[i + 1] if i + 1 < len(steps) else None, pictures))
    body.append('<section id="messages">\n<h2>Messages and what to do</h2>\n'
                f"<p>{esc(guide['messages_intro'])}</p>\n{messages_table(guide)}\n</section>")
    body.append('<section id="engineer">\n<h2>When to call the line engineer</h2>'
                f"\n<p>{esc(guide['engineer'])}</p>\n</section>")
    body.append('<section id="record">\n<h2>The production record</h2>'
                f"\n<p>{esc(guide['record'])}</p>\n</section>")
    text = pathlib.Path(frame).read_text(encoding="utf-8")
    text = text.replace("@RELEASE@", esc(release)).replace("@CONTENT@", "\n".join(body))
    pathlib.Path(out).write_text(text, encoding="utf-8")


def main(argv):
    if len(argv) == 4 and argv[1] == "plan":
        pathlib.Path(argv[3]).write_text(guide_source.plan(guide_source.load(argv[2])), encoding="utf-8")
    elif len(argv) == 8 and argv[1] == "page":
        page(*argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    try:
        main(sys.argv)
    except guide_source.GuideError as e:
        sys.exit(f"make_guide: {e}")
