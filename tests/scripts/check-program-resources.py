#!/usr/bin/env python3
"""Reads back what Windows takes from the program file before it runs: the
application manifest and the program's icon.

    check-program-resources.py <program.exe> <program.ico>

The manifest must ask for no elevation, name Windows 7 to 11 as supported and
declare per-monitor DPI awareness (v2, with per-monitor as the fallback), as
the toolkit sets it at run time; it declares no long-path awareness. The
file's first icon group must be the icon drawn from the tray artwork
(<program.ico>, as the build wrote it), every image byte for byte. Reads
32-bit and 64-bit files alike. Prints one line per fault; exit code 0 when
there is none."""

import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}

faults = []


def fault(text):
    faults.append(text)
    print("FAULT: " + text)


def resources(data):
    """{type: {name: bytes}} of the PE file's resource section (first language)."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if rsrc_size == 0:
        return {}

    def file_offset(rva):
        table = optional + optional_size
        for i in range(sections):
            virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
                return rva - virtual_address + raw_pointer
        raise ValueError("address 0x%x is in no section" % rva)

    base = file_offset(rsrc_rva)

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", data, base + offset)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
            yield (None if name & 0x80000000 else name), target

    found = {}
    for kind, kind_target in entries(0):
        if kind is None or not kind_target & 0x80000000:
            continue
        for name, name_target in entries(kind_target & 0x7FFFFFFF):
            if name is None or not name_target & 0x80000000:
                continue
            for _, leaf in entries(name_target & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                start = file_offset(rva)
                found.setdefault(kind, {})[name] = data[start:start + size]
                break
    return found


def check_manifest(found):
    manifest = found.get(RT_MANIFEST, {}).get(1)
    if manifest is None:
        fault("no manifest (RT_MANIFEST 1)")
        return
    try:
        root = ElementTree.fromstring(manifest)
    except ElementTree.ParseError as error:
        fault("the manifest is no XML: %s" % error)
        return

    def all_named(local):
        return [e for e in root.iter() if e.tag.split("}")[-1] == local]

    levels = [e.get("level") for e in all_named("requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        fault("requested execution level %s, expected asInvoker" % levels)
    if [e.get("uiAccess") for e in all_named("requestedExecutionLevel")] != ["false"]:
        fault("uiAccess is not false")

    supported = {e.get("Id", "").lower() for e in all_named("supportedOS")}
    for guid, name in SUPPORTED_OS.items():
        if guid not in supported:
            fault("%s is not among the supported systems" % name)

    awareness = [e.text.strip() for e in all_named("dpiAwareness") if e.text]
    if not awareness or [a.strip() for a in awareness[0].split(",")] != ["PerMonitorV2", "PerMonitor"]:
        fault("dpiAwareness is %s, expected 'PerMonitorV2, PerMonitor'" % awareness)
    aware = [e.text.strip() for e in all_named("dpiAware") if e.text]
    if aware != ["true/pm"]:
        fault("dpiAware is %s, expected true/pm (per monitor on Windows 8.1)" % aware)
    if all_named("longPathAware"):
        fault("the manifest declares long-path awareness")


def check_icon(found, ico):
    groups = found.get(RT_GROUP_ICON, {})
    if not groups:
        fault("no icon group")
        return
    # The shell shows the first group: the lowest number.
    group = groups[min(groups)]
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    ico_count = struct.unpack_from("<H", ico, 4)[0]
    if kind != 1 or count != ico_count:
        fault("the first icon group holds %d images, the program's icon %d" % (count, ico_count))
        return

    sizes = []
    for i in range(count):
        width, height, _, _, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        _, _, _, _, _, ico_bits, ico_size, ico_offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        image = found.get(RT_ICON, {}).get(icon_id)
        sizes.append(width or 256)
        if image is None:
            fault("icon image %d of the group is missing" % icon_id)
        elif image != ico[ico_offset:ico_offset + ico_size] or size != ico_size or bits != ico_bits:
            fault("the %d-pixel icon image is not the program's icon" % (width or 256))

    for needed in (16, 32, 48, 256):
        if needed not in sizes:
            fault("the icon has no %d-pixel image (has %s)" % (needed, sizes))


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    with open(sys.argv[2], "rb") as f:
        ico = f.read()
    found = resources(data)
    check_manifest(found)
    check_icon(found, ico)
    print("%s: %s" % (sys.argv[1], "manifest and icon as expected" if not faults else "%d faults" % len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
