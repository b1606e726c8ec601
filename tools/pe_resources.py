#!/usr/bin/env python3
"""Read the resources of a Windows PE file (.exe/.dll) and report them as text.

    pe_resources.py list EXE             every resource: TYPE NAME LANG SIZE, in directory order
    pe_resources.py icons EXE NAME       the images of icon group NAME: WIDTHxHEIGHT BPP FORMAT
    pe_resources.py manifest EXE         key facts of the RT_MANIFEST resource, one per line
    pe_resources.py version EXE          the version record, one field per line, or "none"
    pe_resources.py dump EXE TYPE NAME   raw bytes of one resource to stdout

TYPE and NAME are a number or a name; the standard types may also be given by
their short name (ICON, GROUP_ICON, RCDATA, VERSION, MANIFEST, ...). The tool
only reports what the file holds; tests/static/check_exe.sh decides whether
that is right. Standard library only; works for PE32 and PE32+ alike.
"""

import struct
import sys
import xml.etree.ElementTree as ET

RT = {1: "CURSOR", 2: "BITMAP", 3: "ICON", 4: "MENU", 5: "DIALOG", 6: "STRING",
      7: "FONTDIR", 8: "FONT", 9: "ACCELERATOR", 10: "RCDATA", 11: "MESSAGETABLE",
      12: "GROUP_CURSOR", 14: "GROUP_ICON", 16: "VERSION", 24: "MANIFEST"}
RT_BY_NAME = {v: k for k, v in RT.items()}


class PEError(Exception):
    pass


class PE:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise PEError("%s: not an MZ executable" % path)
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise PEError("%s: no PE signature" % path)
        self.machine, nsect, _, _, _, opt_size, _ = struct.unpack_from("<HHIIIHH", d, pe + 4)
        opt = pe + 24
        magic = struct.unpack_from("<H", d, opt)[0]
        if magic == 0x10B:
            dirs = opt + 96
        elif magic == 0x20B:
            dirs = opt + 112
        else:
            raise PEError("%s: unknown optional header magic %#x" % (path, magic))
        self.subsystem = struct.unpack_from("<H", d, opt + 68)[0]
        ndirs = struct.unpack_from("<I", d, dirs - 4)[0]
        self.sections = []
        sect = opt + opt_size
        for i in range(nsect):
            name, vsize, va, rawsize, rawptr = struct.unpack_from("<8sIIII", d, sect + 40 * i)
            self.sections.append((va, max(vsize, rawsize), rawptr, rawsize))
        self.resources = []  # [(type, name, lang, bytes)] in directory order
        if ndirs > 2:
            rva, size = struct.unpack_from("<II", d, dirs + 16)
            if rva and size:
                self._walk(self.offset(rva), 0, ())

    def offset(self, rva):
        for va, span, rawptr, rawsize in self.sections:
            if va <= rva < va + span:
                if rva - va >= rawsize:
                    raise PEError("RVA %#x lies in uninitialised data" % rva)
                return rawptr + (rva - va)
        raise PEError("RVA %#x is in no section" % rva)

    def _walk(self, base, rel, path):
        d = self.data
        at = base + rel
        n_named, n_ids = struct.unpack_from("<HH", d, at + 12)
        for i in range(n_named + n_ids):
            ident, target = struct.unpack_from("<II", d, at + 16 + 8 * i)
            if ident & 0x80000000:
                p = base + (ident & 0x7FFFFFFF)
                length = struct.unpack_from("<H", d, p)[0]
                key = d[p + 2:p + 2 + 2 * length].decode("utf-16-le")
            else:
                key = ident
            if target & 0x80000000:
                self._walk(base, target & 0x7FFFFFFF, path + (key,))
            else:
                rva, size = struct.unpack_from("<II", d, base + target)
                off = self.offset(rva)
                t, name, lang = (path + (key,) + (0, 0, 0))[:3]
                self.resources.append((t, name, lang, d[off:off + size]))

    def find(self, rtype, name=None):
        """All (type, name, lang, bytes) of a type, and of a name if given."""
        return [r for r in self.resources
                if r[0] == rtype and (name is None or same_name(r[1], name))]


def same_name(a, b):
    if isinstance(a, str) and isinstance(b, str):
        return a.upper() == b.upper()
    return a == b


def parse_key(s, types=False):
    if s.isdigit():
        return int(s)
    if types and s.upper() in RT_BY_NAME:
        return RT_BY_NAME[s.upper()]
    return s


def show_key(k, types=False):
    if isinstance(k, int):
        return RT.get(k, str(k)) if types else str(k)
    return k


# ---------------------------------------------------------------------------

def icon_images(pe, name):
    """One line per image of the group: what the group says and what the
    image data itself says must agree, or the line says where they differ."""
    groups = pe.find(14, name)
    if not groups:
        return None
    grp = groups[0][3]
    _, kind, count = struct.unpack_from("<HHH", grp, 0)
    if kind != 1:
        return ["group type %d is not an icon group" % kind]
    lines = []
    for i in range(count):
        w, h, _, _, planes, bpp, size, ident = struct.unpack_from("<BBBBHHIH", grp, 6 + 14 * i)
        w, h = w or 256, h or 256
        imgs = pe.find(3, ident)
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
        lines.append("%dx%d %d %s%s" % (w, h, bpp, fmt,
                                        "".join(" [%s]" % p for p in problems)))
    return lines


def manifest_facts(pe):
    mans = pe.find(24)
    if not mans:
        return None
    lines = ["resources %s" % " ".join("%s/%s" % (show_key(m[1]), m[2]) for m in mans)]
    try:
        root = ET.fromstring(mans[0][3])
    except ET.ParseError as e:
        return lines + ["xml-error %s" % e]

    def local(tag):
        return tag.rsplit("}", 1)[-1]

    def each(tagname):
        return [e for e in root.iter() if local(e.tag) == tagname]

    own = [e for e in root if local(e.tag) == "assemblyIdentity"]
    for e in own:
        lines.append("identity name=%s version=%s type=%s arch=%s" % (
            e.get("name"), e.get("version"), e.get("type"), e.get("processorArchitecture")))
    for e in [e for e in root if local(e.tag) == "description"]:
        lines.append("description %s" % (e.text or "").strip())
    for dep in each("dependentAssembly"):
        for e in dep:
            if local(e.tag) == "assemblyIdentity":
                lines.append("dependency name=%s version=%s arch=%s language=%s token=%s" % (
                    e.get("name"), e.get("version"), e.get("processorArchitecture"),
                    e.get("language"), e.get("publicKeyToken")))
    for e in each("requestedExecutionLevel"):
        lines.append("executionLevel level=%s uiAccess=%s" % (e.get("level"), e.get("uiAccess")))
    for e in each("supportedOS"):
        lines.append("supportedOS %s" % (e.get("Id") or "").lower())
    for e in each("dpiAware"):
        lines.append("dpiAware %s" % (e.text or "").strip().lower())
    for e in each("dpiAwareness"):
        lines.append("dpiAwareness %s" % (e.text or "").strip().lower())
    return lines


def _version_node(buf, off):
    """(key, type, value bytes, children, end) of one version-record node."""
    length, vlen, vtype = struct.unpack_from("<HHH", buf, off)
    end = off + length
    p = off + 6
    k = p
    while buf[k:k + 2] != b"\0\0":
        k += 2
    key = buf[p:k].decode("utf-16-le")
    p = (k + 2 + 3) & ~3
    vsize = vlen * 2 if vtype == 1 else vlen
    value = buf[p:min(p + vsize, end)]
    p = (p + vsize + 3) & ~3
    children = []
    while p < end:
        child = _version_node(buf, p)
        if child[4] <= p:
            break
        children.append(child)
        p = (child[4] + 3) & ~3
    return key, vtype, value, children, end


def version_fields(pe):
    recs = pe.find(16)
    if not recs:
        return ["none"]
    lines = ["records %d" % len(recs)]
    key, _, fixed, children, _ = _version_node(recs[0][3], 0)
    lines.append("key %s" % key)
    if len(fixed) >= 52:
        (sig, _, fv_ms, fv_ls, pv_ms, pv_ls, mask, flags, os_, ftype, subtype,
         date_ms, date_ls) = struct.unpack_from("<13I", fixed)
        v = lambda ms, ls: "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        lines += ["fixed.signature %#x" % sig,
                  "fixed.FileVersion %s" % v(fv_ms, fv_ls),
                  "fixed.ProductVersion %s" % v(pv_ms, pv_ls),
                  "fixed.FileFlagsMask %#x" % mask,
                  "fixed.FileFlags %#x" % flags,
                  "fixed.FileOS %#x" % os_,
                  "fixed.FileType %#x" % ftype,
                  "fixed.FileSubtype %#x" % subtype,
                  "fixed.FileDate %#x" % ((date_ms << 32) | date_ls)]
    else:
        lines.append("fixed missing")
    for ckey, _, _, blocks, _ in children:
        if ckey == "StringFileInfo":
            for table, _, _, strings, _ in blocks:
                lines.append("table %s" % table)
                for skey, _, sval, _, _ in strings:
                    text = sval.decode("utf-16-le", "replace").rstrip("\0")
                    lines.append("string %s.%s=%s" % (table, skey, text))
        elif ckey == "VarFileInfo":
            for vkey, _, vval, _, _ in blocks:
                pairs = struct.unpack_from("<%dH" % (len(vval) // 2), vval)
                lines.append("var %s=%s" % (vkey, " ".join(
                    "%04x,%d" % (pairs[i], pairs[i + 1]) for i in range(0, len(pairs) - 1, 2))))
    return lines


def main(argv):
    if len(argv) < 2 or argv[0] in ("-h", "--help"):
        sys.stdout.write(__doc__)
        return 2
    cmd, exe = argv[0], argv[1]
    try:
        pe = PE(exe)
        if cmd == "list":
            for t, n, lang, data in pe.resources:
                print("%s %s %s %d" % (show_key(t, True), show_key(n), lang, len(data)))
            return 0
        if cmd == "icons" and len(argv) == 3:
            lines = icon_images(pe, parse_key(argv[2]))
            if lines is None:
                print("no icon group %s" % argv[2], file=sys.stderr)
                return 1
        elif cmd == "manifest":
            lines = manifest_facts(pe)
            if lines is None:
                print("no manifest", file=sys.stderr)
                return 1
        elif cmd == "version":
            lines = version_fields(pe)
        elif cmd == "dump" and len(argv) == 4:
            found = pe.find(parse_key(argv[2], types=True), parse_key(argv[3]))
            if not found:
                print("no resource %s %s" % (argv[2], argv[3]), file=sys.stderr)
                return 1
            sys.stdout.buffer.write(found[0][3])
            return 0
        else:
            sys.stdout.write(__doc__)
            return 2
    except (PEError, struct.error, IndexError) as e:
        print("%s: %s" % (exe, e), file=sys.stderr)
        return 1
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
