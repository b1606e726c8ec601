#!/usr/bin/env python3
"""Packs the release archive, the same bytes from any build of one commit.

    pack_release.py OUT_ZIP EPOCH FOLDER FILE...

Each FILE goes into the archive as FOLDER/its name, in the order given, so
that "Extract here" makes one folder. FOLDER/SHA256SUMS lists them all with
CR LF line ends (Notepad shows it as lines; GNU sha256sum -c takes them as
well); a copy goes beside the first FILE. Every entry carries the time EPOCH (seconds, the commit's time)
and fixed attributes, so nothing of the machine, the folder or the hour of the
build reaches the archive.
"""
import hashlib
import pathlib
import re
import sys
import time
import zipfile


def entry(name, epoch, directory=False):
    info = zipfile.ZipInfo(name, date_time=time.gmtime(max(epoch, 315532800))[:6])  # zip times start in 1980
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3  # Unix, so that the attributes below mean what they say
    info.external_attr = (0o40755 << 16 | 0x10) if directory else 0o100644 << 16
    return info


def main(out, epoch, folder, *files):
    epoch = int(epoch)
    if not re.fullmatch(r"[A-Za-z0-9._-]+", folder):
        sys.exit(f"pack_release: {folder!r} is no folder name")
    paths = [pathlib.Path(f) for f in files]
    names = [p.name for p in paths]
    if len(set(names)) != len(names) or "SHA256SUMS" in names:
        sys.exit("pack_release: file names must differ and not be SHA256SUMS")
    sums = "".join(f"{hashlib.sha256(p.read_bytes()).hexdigest()}  {p.name}\r\n" for p in paths)
    (paths[0].parent / "SHA256SUMS").write_bytes(sums.encode("ascii"))
    with zipfile.ZipFile(out, "w") as archive:
        archive.writestr(entry(folder + "/", epoch, directory=True), b"")
        for p in paths:
            archive.writestr(entry(f"{folder}/{p.name}", epoch), p.read_bytes(), compresslevel=9)
        archive.writestr(entry(f"{folder}/SHA256SUMS", epoch), sums, compresslevel=9)
    sys.stdout.write(sums.replace("\r\n", "\n"))


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
