#!/usr/bin/env python3
"""Checks that the operator's guide answers every text the station shows.

    check_guide_messages.py GUIDE_JSON SOURCE_ROOT

Reads the string literals of the station's sources (the Program and INIT
handlers, the log file, the driver's list-error texts, the window library's
error dialog) and fails, naming file and line, for each one that no entry of
the guide's table of messages holds. The names the form description binds (its
controls, their classes and handlers, read from src/station/*.lfm) are left
out: the code names them, the operator never reads them. The other way round,
every entry must hold a text the station has: the guide does not answer
messages the station no longer shows.
"""
import pathlib
import re
import sys

import guide_source

SOURCES = ("src/station/*.cpp", "src/station/*.h", "src/driver/d2xx.cpp", "src/toolkit/application.cpp")

FORM_DESCRIPTIONS = "src/station/*.lfm"

# Other literals in those files that never reach the operator's screen.
NOT_SHOWN = {
    # the names of the Program run's steps (for the reader of the code)
    "open the adapter", "read its old serial number", "program the EEPROM", "power-cycle the port",
    "wait for the adapter", "close it", "say it is verified now", "open it again once it is back",
    "read the serial number back", "compare the serial numbers",
    # texts written into the adapter, resources, a compile-time check
    "Korvane Systems", "TAMBRIX/PELVOD-USB", "MAINICON", "a 64-bit or a 32-bit program only",
}


def form_names(root):
    """The names the form descriptions bind: objects, their classes, handlers."""
    names = set()
    for path in sorted(root.glob(FORM_DESCRIPTIONS)):
        text = path.read_text(encoding="utf-8")
        for name, cls in re.findall(r"^\s*object\s+(\w+)\s*:\s*(\w+)", text, re.M):
            names.update((name, cls))
        names.update(re.findall(r"^\s*On\w+\s*=\s*(\w+)\s*$", text, re.M))
    return names

ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


def literals(text):
    """(line, text) of each string literal, comments and #include lines left out."""
    found, i, line = [], 0, 1
    while i < len(text):
        c = text[i]
        if text.startswith("//", i) or (c == "#" and text[text.rfind("\n", 0, i) + 1:i].strip() == ""):
            i = text.find("\n", i)
            i = len(text) if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            line += text.count("\n", i, end)
            i = end + 2
        elif c in "\"'":
            j, value = i + 1, []
            while text[j] != c:
                if text[j] == "\\":
                    value.append(ESCAPES.get(text[j + 1], text[j + 1]))
                    j += 2
                else:
                    value.append(text[j])
                    j += 1
            if c == '"':
                found.append((line, "".join(value)))
            i = j + 1
        else:
            line += c == "\n"
            i += 1
    return found


def station_texts(root):
    not_shown = NOT_SHOWN | form_names(root)
    for pattern in SOURCES:
        for path in sorted(root.glob(pattern)):
            for line, text in literals(path.read_text(encoding="utf-8")):
                if re.search(r"[A-Za-z]", text) and text not in not_shown:
                    yield f"{path.relative_to(root)}:{line}", text


def main(guide_json, root):
    guide = guide_source.load(guide_json)
    answered = guide_source.message_texts(guide)
    texts = list(station_texts(pathlib.Path(root)))
    problems = [f"{where}: {text!r} has no entry in the guide's messages"
                for where, text in texts if not any(text in a for a in answered)]
    shown = {text for _, text in texts}
    for m in guide["messages"]:
        for text in [*m.get("covers", []), *m.get("variants", [])]:
            if text not in shown:
                problems.append(f"the guide answers {text!r}, which the station does not show")
        if not any(s in m["text"] for s in shown):
            problems.append(f"the guide's message {m['text']!r} holds no text the station shows")
    for p in problems:
        print("guide messages: " + p)
    print(f"guide messages: {len(shown)} station texts, {len(guide['messages'])} entries, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
