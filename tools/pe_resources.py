#!/usr/bin/python3
"""Report the resources of a Windows PE file (.exe/.dll) as text.

    pe_resources.py list EXE             every resource: TYPE NAME LANG SIZE, in directory order
    pe_resources.py icons EXE NAME       the images of icon group NAME: WIDTHxHEIGHT BPP FORMAT
    pe_resources.py manifest EXE         key facts of the RT_MANIFEST resource, one per line
    pe_resources.py version EXE          the version record, one field per line, or "none"
    pe_resources.py dump EXE TYPE NAME   raw bytes of one resource to stdout

TYPE and NAME are a number or a name; the standard types may also be given by
their short name (ICON, GROUP_ICON, RCDATA, VERSION, MANIFEST, ...). The file
is read with pefile (Debian: python3-pefile), and anything pefile had to
overlook makes the tool fail. It only reports what the file holds;
tests/static/check_exe.sh decides whether that is right.
"""

import struct
import sys
import xml.etree.ElementTree as ET

try:
    import pefile
except ImportError:
    sys.exit("pe_resources.py needs pefile: apt-get install python3-pefile (scripts/setup.sh)")

RT_BY_NAME = {name[3:]: value for name, value in pefile.RESOURCE_TYPE.items()
              if isinstance(name, str)}


def resources(pe):
    """[(type, name, lang, bytes)] in directory order; names as text, numbers as int."""
    out = []
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return out
    for rtype in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in rtype.directory.entries:
            for lang in name.directory.entries:
                data = lang.data.struct
                out.append((key(rtype), key(name), lang.id,
                            pe.get_data(data.OffsetToData, data.Size)))
    return out


def key(entry):
    return str(entry.name) if entry.name is not None else entry.id


def show_type(t):
    return pefile.RESOURCE_TYPE.get(t, "RT_%s" % t)[3:]


def parse_key(s, types=False):
    if s.isdigit():
        return int(s)
    return RT_BY_NAME.get(s.upper(), s) if types else s


def find(res, rtype, name=None):
    """All resources of a type, and of a name if given (names in any letter case)."""
    same = lambda a, b: a.upper() == b.upper() if isinstance(a, str) and isinstance(b, str) else a == b
    return [r for r in res if r[0] == rtype and (name is None or same(r[1], name))]


def icon_images(res, name):
    """One line per image of the group: what the group says and what the
    image data itself says must agree, or the line says where they differ."""
    groups = find(res, pefile.RESOURCE_TYPE["RT_GROUP_ICON"], name)
    if not groups:
        return None
    grp = groups[0][3]
    _, kind, count = struct.unpack_from("<HHH", grp, 0)
    if kind != 1:
        return ["group type %d is not an icon group" % kind]
    lines = []
    for i in range(count):
        w, h, _, _, _, bpp, size, ident = struct.unpack_from("<BBBBHHIH", grp, 6 + 14 * i)
        w, h = w or 256, h or 256
        imgs = find(res, pefile.RESOURCE_TYPE["RT_ICON"], ident)
        if not imgs:
            lines.append("%dx%d %d missing-image-%d" % (w, h, bpp, ident))
            continue
        img = imgs[0][3]
        problems = []
        if len(img) != size:
            problems.append("size %d != %d" % (len(img), size))
        if img[:8] == b"\x89PNG\r\n\x1a\n":
            fmt = "png"
            iw, ih, depth, ctype = struct.unpack_from(">IIBB", img, 16)
            ibpp = depth * 4 if ctype == 6 else None
            if ctype != 6:
                problems.append("png colour type %d, not RGBA" % ctype)
        else:
            fmt = "bmp"
            hsize, iw, ih2, _, ibpp, comp = struct.unpack_from("<IiiHHI", img, 0)
            ih = ih2 // 2
            if hsize != 40:
                problems.append("header size %d" % hsize)
            if comp != 0:
                problems.append("compression %d" % comp)
        if (iw, ih) != (w, h):
            problems.append("image is %dx%d" % (iw, ih))
        if ibpp != bpp:
            problems.append("image has %s bpp" % ibpp)
        lines.append("%dx%d %d %s%s" % (w, h, bpp, fmt, "".join(" [%s]" % p for p in problems)))
    return lines


def manifest_facts(res):
    mans = find(res, pefile.RESOURCE_TYPE["RT_MANIFEST"])
    if not mans:
        return None
    lines = ["resources %s" % " ".join("%s/%s" % (m[1], m[2]) for m in mans)]
    try:
        root = ET.fromstring(mans[0][3])
    except ET.ParseError as e:
        return lines + ["xml-error %s" % e]

    local = lambda e: e.tag.rsplit("}", 1)[-1]
    each = lambda tag: [e for e in root.iter() if local(e) == tag]
    text = lambda e: (e.text or "").strip()

    for e in [e for e in root if local(e) == "assemblyIdentity"]:
        lines.append("identity name=%s version=%s type=%s arch=%s" % (
            e.get("name"), e.get("version"), e.get("type"), e.get("processorArchitecture")))
    for e in [e for e in root if local(e) == "description"]:
        lines.append("description %s" % text(e))
    for dep in each("dependentAssembly"):
        for e in [e for e in dep if local(e) == "assemblyIdentity"]:
            lines.append("dependency name=%s version=%s arch=%s language=%s token=%s" % (
                e.get("name"), e.get("version"), e.get("processorArchitecture"),
                e.get("language"), e.get("publicKeyToken")))
    for e in each("requestedExecutionLevel"):
        lines.append("executionLevel level=%s uiAccess=%s" % (e.get("level"), e.get("uiAccess")))
    lines += ["supportedOS %s" % (e.get("Id") or "").lower() for e in each("supportedOS")]
    lines += ["dpiAware %s" % text(e).lower() for e in each("dpiAware")]
    lines += ["dpiAwareness %s" % text(e).lower() for e in each("dpiAwareness")]
    return lines


def version_fields(pe, res):
    records = find(res, pefile.RESOURCE_TYPE["RT_VERSION"])
    if not records:
        return ["none"]
    lines = ["records %d" % len(records)]
    if not hasattr(pe, "VS_VERSIONINFO"):
        return lines + ["unreadable"]
    lines.append("key %s" % pe.VS_VERSIONINFO[0].Key.decode())
    if hasattr(pe, "VS_FIXEDFILEINFO"):
        f = pe.VS_FIXEDFILEINFO[0]
        v = lambda ms, ls: "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        lines += ["fixed.signature %#x" % f.Signature,
                  "fixed.FileVersion %s" % v(f.FileVersionMS, f.FileVersionLS),
                  "fixed.ProductVersion %s" % v(f.ProductVersionMS, f.ProductVersionLS)]
        lines += ["fixed.%s %#x" % (field, getattr(f, field))
                  for field in ("FileFlagsMask", "FileFlags", "FileOS", "FileType", "FileSubtype")]
        lines.append("fixed.FileDate %#x" % ((f.FileDateMS << 32) | f.FileDateLS))
    else:
        lines.append("fixed missing")
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            lang = table.LangID.decode()
            lines.append("table %s" % lang)
            lines += ["string %s.%s=%s" % (lang, k.decode(), v.decode("utf-8", "replace"))
                      for k, v in table.entries.items()]
        for var in getattr(info, "Var", []):
            for k, v in var.entry.items():  # "0x0409 0x04e4 ...": language, code page, ...
                n = [int(x, 16) for x in v.split()]
                lines.append("var %s=%s" % (k.decode(), " ".join(
                    "%04x,%d" % (n[i], n[i + 1]) for i in range(0, len(n) - 1, 2))))
    return lines


def main(argv):
    if len(argv) < 2 or argv[0] in ("-h", "--help"):
        sys.stdout.write(__doc__)
        return 2
    cmd, exe = argv[0], argv[1]
    try:
        pe = pefile.PE(exe)
        if pe.get_warnings():
            raise pefile.PEFormatError("; ".join(pe.get_warnings()))
        res = resources(pe)
        if cmd == "list":
            lines = ["%s %s %s %d" % (show_type(t), n, lang, len(data)) for t, n, lang, data in res]
        elif cmd == "icons" and len(argv) == 3:
            lines = icon_images(res, parse_key(argv[2]))
        elif cmd == "manifest":
            lines = manifest_facts(res)
        elif cmd == "version":
            lines = version_fields(pe, res)
        elif cmd == "dump" and len(argv) == 4:
            found = find(res, parse_key(argv[2], types=True), parse_key(argv[3]))
            if found:
                sys.stdout.buffer.write(found[0][3])
                return 0
            lines = None
        else:
            sys.stdout.write(__doc__)
            return 2
    except (pefile.PEFormatError, OSError, struct.error, IndexError) as e:
        print("%s: %s" % (exe, getattr(e, "value", e)), file=sys.stderr)
        return 1
    if lines is None:
        print("%s: no such resource: %s" % (exe, " ".join(argv[2:]) or cmd), file=sys.stderr)
        return 1
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
