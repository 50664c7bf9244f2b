#!/usr/bin/env python3
"""Checks what Windows reads from Quivora.exe before running a line of it:
the GUI subsystem, the version information (1.0.0.0, "Quivora"), the manifest
(no elevation, per-monitor dpi) and that no MinGW run-time DLL is needed.

    check-pe.py Quivora.exe

Prints what it found; exit 0 when everything holds, 1 otherwise."""
import struct
import sys

RT_VERSION = 16
RT_MANIFEST = 24
GUI_SUBSYSTEM = 2
MINGW_DLLS = ("libstdc++", "libgcc_s", "libwinpthread")


class PeFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an executable (no MZ header)")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        if magic != 0x20B:
            raise ValueError("not a 64-bit executable (optional header magic %#x)" % magic)
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        directories = optional + 112
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(16)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, address, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((address, max(size, raw_size), raw_offset))

    def offset(self, rva):
        for address, size, raw_offset in self.sections:
            if address <= rva < address + size:
                return rva - address + raw_offset
        raise ValueError("address %#x lies in no section" % rva)

    def c_string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii", "replace")

    def imports(self):
        rva, size = self.directories[1]
        names = []
        if rva == 0:
            return names
        position = self.offset(rva)
        while True:
            name_rva = struct.unpack_from("<I", self.data, position + 12)[0]
            if name_rva == 0:
                return names
            names.append(self.c_string(name_rva))
            position += 20

    def resources(self, type_id):
        """The data of every resource of that type, any name, any language."""
        root_rva = self.directories[2][0]
        if root_rva == 0:
            return []
        root = self.offset(root_rva)
        found = []

        def walk(directory, depth):
            named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
            for i in range(named + numbered):
                name, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * i)
                if depth == 0 and (name & 0x80000000 or name != type_id):
                    continue
                if target & 0x80000000:
                    walk(root + (target & 0x7FFFFFFF), depth + 1)
                else:
                    data_rva, size = struct.unpack_from("<II", self.data, root + target)
                    start = self.offset(data_rva)
                    found.append(self.data[start:start + size])

        walk(root, 0)
        return found


def align4(position):
    return (position + 3) & ~3


def version_blocks(data, position, end, path, out):
    """Walks the VS_VERSIONINFO tree; out gets (path, key, value) for texts and
    the fixed file information under the key VS_VERSION_INFO."""
    while position + 6 <= end:
        length, value_length, value_type = struct.unpack_from("<HHH", data, position)
        if length == 0:
            break
        key_end = position + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[position + 6:key_end].decode("utf-16-le")
        value_start = align4(key_end + 2)
        if value_type == 1:
            raw = data[value_start:value_start + 2 * value_length]
            value = raw.decode("utf-16-le").rstrip("\0")
            value_end = value_start + 2 * value_length
        else:
            value = data[value_start:value_start + value_length]
            value_end = value_start + value_length
        out.append((path, key, value))
        version_blocks(data, align4(value_end), position + length, path + [key], out)
        position = align4(position + length)


def check(path):
    problems = []
    with open(path, "rb") as stream:
        pe = PeFile(stream.read())

    print("subsystem:", "GUI" if pe.subsystem == GUI_SUBSYSTEM else pe.subsystem)
    if pe.subsystem != GUI_SUBSYSTEM:
        problems.append("not a GUI program")

    imports = pe.imports()
    print("imports:", ", ".join(imports))
    for dll in imports:
        if dll.lower().startswith(MINGW_DLLS):
            problems.append("needs %s beside it" % dll)

    versions = pe.resources(RT_VERSION)
    if len(versions) != 1:
        problems.append("%d version resources instead of one" % len(versions))
    else:
        entries = []
        version_blocks(versions[0], 0, len(versions[0]), [], entries)
        fixed = [value for p, key, value in entries if key == "VS_VERSION_INFO"]
        # VS_VERSION_INFO / StringFileInfo / language block / texts
        strings = {key: value for p, key, value in entries if len(p) == 3 and p[1] == "StringFileInfo"}
        if fixed and len(fixed[0]) >= 52:
            signature, _, ms, ls = struct.unpack_from("<IIII", fixed[0], 0)
            file_version = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
            print("fixed file version:", file_version)
            if signature != 0xFEEF04BD or file_version != "1.0.0.0":
                problems.append("fixed file version is %s" % file_version)
        else:
            problems.append("no fixed file information")
        for key in sorted(strings):
            print("%s: %s" % (key, strings[key]))
        for key, wanted in (("FileVersion", "1.0.0.0"), ("FileDescription", "Quivora")):
            if strings.get(key) != wanted:
                problems.append("%s is %r, not %r" % (key, strings.get(key), wanted))

    manifests = pe.resources(RT_MANIFEST)
    if len(manifests) != 1:
        problems.append("%d manifests instead of one" % len(manifests))
    else:
        manifest = manifests[0].decode("utf-8", "replace")
        for needle in ('level="asInvoker"', "PerMonitorV2", "true/pm"):
            found = needle in manifest
            print("manifest has %s: %s" % (needle, "yes" if found else "no"))
            if not found:
                problems.append("manifest lacks %s" % needle)

    for problem in problems:
        print("FAIL:", problem)
    return 0 if not problems else 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    try:
        sys.exit(check(sys.argv[1]))
    except (OSError, ValueError, struct.error) as error:
        print("FAIL:", error)
        sys.exit(1)
