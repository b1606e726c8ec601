#!/usr/bin/env python3
"""Packs the release archive, the same bytes from any build of one commit.

    pack_release.py OUT_ZIP EPOCH FILE...

Each FILE goes into the archive under its own name, in the order given, and
SHA256SUMS (for `sha256sum -c`) lists them all. Every entry carries the time
EPOCH (seconds, the commit's time) and fixed attributes, so nothing of the
machine, the folder or the hour of the build reaches the archive.
"""
import hashlib
import pathlib
import sys
import time
import zipfile


def entry(name, epoch):
    info = zipfile.ZipInfo(name, date_time=time.gmtime(max(epoch, 315532800))[:6])  # zip times start in 1980
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3  # Unix, so that the attributes below mean what they say
    info.external_attr = 0o100644 << 16
    return info


def main(out, epoch, *files):
    epoch = int(epoch)
    paths = [pathlib.Path(f) for f in files]
    names = [p.name for p in paths]
    if len(set(names)) != len(names) or "SHA256SUMS" in names:
        sys.exit("pack_release: file names must differ and not be SHA256SUMS")
    sums = "".join(f"{hashlib.sha256(p.read_bytes()).hexdigest()}  {p.name}\n" for p in paths)
    with zipfile.ZipFile(out, "w") as archive:
        for p in paths:
            archive.writestr(entry(p.name, epoch), p.read_bytes(), compresslevel=9)
        archive.writestr(entry("SHA256SUMS", epoch), sums, compresslevel=9)
    sys.stdout.write(sums)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
