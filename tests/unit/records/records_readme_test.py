#!/usr/bin/env python3
"""Each exit-code example of package/README.txt, run with the real program: a
nightly task is written from that list, so what it says under a code must be
what the program does.

Usage: records_readme_test.py PROGRAM README SCRATCH_FOLDER"""
import os
import re
import shutil
import subprocess
import sys

program, readme, work = sys.argv[1], sys.argv[2], sys.argv[3]


def log(path, *lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"".join(line.encode() + b"\r\n" for line in lines))


def station(name, stamp="2030-03-01-08-00-05", old="FT1", new="VEK712A1180"):
    log(f"{name}/logs/{stamp}.log", "Log started. Location ID:1", f"Old SN: {old}", f"New SN: {new}")


def codes_in_readme():
    """The text under each exit code, spaces joined."""
    text = open(readme, encoding="utf-8").read()
    section = text[text.index("Exit codes, for a scheduled task:"):]
    section = section[: section.index("\nA task ")]
    parts = re.split(r"\n  ([0-9])  ", section)
    return {int(parts[i]): " ".join(parts[i + 1].split()) for i in range(1, len(parts), 2)}


# (what README.txt says, how to make it, the arguments)
CASES = [
    ("the record is clean", lambda: station("A"), ["A"]),
    ("holds no log file", lambda: (station("A"), os.makedirs("S2/logs")), ["A", "--station", "S2=S2"]),
    ("duplicate serial numbers", lambda: (station("A"), station("B", old="FT2")), ["A", "B"]),
    ("a clock set back",
     lambda: (station("A"), station("A", "2030-03-01-09-00-00", new="VEK712A1100")), ["A"]),
    ("unreadable lines", lambda: log("A/logs/2030-03-01-08-00-05.log", "Log started. Location ID:1", "x"), ["A"]),
    ("a wrong command line", lambda: station("A"), ["A", "--bogus"]),
    ("a folder that cannot be read", lambda: None, ["missing"]),
    ("holds neither a logs folder nor a log file", lambda: os.makedirs("empty"), ["empty"]),
    ("the same station given twice", lambda: station("A"), ["A", "A/logs"]),
    ("one of the logs", lambda: station("A"), ["A", "--csv", "A/logs/2030-03-01-08-00-05.log"]),
    ("named *.log", lambda: station("A"), ["A", "--csv", "r.log"]),
    ("the other report", lambda: station("A"), ["A", "--csv", "r.csv", "--html", "r.csv"]),
    ("a report that cannot be written", lambda: station("A"), ["A", "--csv", "no-folder/r.csv"]),
]

said = codes_in_readme()
failures = 0
for example, make, args in CASES:
    documented = [code for code, text in said.items() if example in text]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.chdir(work)
    make()
    run = subprocess.run([program] + args, capture_output=True, text=True)
    ok = documented == [run.returncode]
    failures += not ok
    print(f"{'ok' if ok else 'FAILED'}: \"{example}\": README.txt says {documented}, the program exits "
          f"{run.returncode}" + ("" if ok else f"\n{run.stdout}{run.stderr}"))
    if example == "holds no log file":
        headline = run.stdout.splitlines()[0].removeprefix("progtool-records: ")
        ok = headline in said[0]
        failures += not ok
        print(f"{'ok' if ok else 'FAILED'}: the first line as README.txt shows it: {headline}")
sys.exit(1 if failures else 0)
