#!/usr/bin/env python3
"""Writes the old records the legacy readers' tests read: value sequences of the host's DWG filer (the
kinds and encodings of docs/drawing-files.md, "Value sequences") laid out as drawings of earlier
platform releases stored them, and an old drawing: a host drawing (given) with an old parameter object
("AcDbRotnParams") added to it.

    make_old_records.py base.dwg .

base.dwg is a new, empty drawing as the host saves it (AcDbDatabase(true).saveAs); make it again when
the host's drawing format changes.

The files are small and kept in the repository; run this again only when a layout changes.

old_table.dwg is an old drawing with a table: a drawing with one table as the host saves it (made by the
console, `cadhost --script make_old_table.scr`, which saves table.dwg), whose classes section lists
"AcDbTable" as drawings of earlier releases did, where tables were an application's class:

    make_old_records.py --table table.dwg .
"""
import math
import struct
import sys
from pathlib import Path

BOOL, INT8, INT16, INT32, INT64, UINT32, DOUBLE, STRING, BYTES = 1, 2, 3, 4, 5, 6, 7, 8, 9
POINT2D, POINT3D, VECTOR3D = 10, 11, 12
SOFT_POINTER, HARD_OWNER, HARD_POINTER, HANDLE = 17, 14, 16, 18


class Seq:
    """A value sequence as the host's DWG filer writes it."""

    def __init__(self):
        self.out = bytearray()
        self.starts = []  # where each value begins

    def _int(self, kind, value):
        self.starts.append(len(self.out))
        self.out += bytes([kind]) + struct.pack("<q", value)
        return self

    def bool(self, v):
        return self._int(BOOL, 1 if v else 0)

    def int16(self, v):
        return self._int(INT16, v)

    def int32(self, v):
        return self._int(INT32, v)

    def uint32(self, v):
        return self._int(UINT32, v)

    def boolean(self, v):  # the host's 32-bit boolean
        return self.int32(1 if v else 0)

    def double(self, v):
        self.starts.append(len(self.out))
        self.out += bytes([DOUBLE]) + struct.pack("<d", v)
        return self

    def point2d(self, x, y):
        self.starts.append(len(self.out))
        self.out += bytes([POINT2D]) + struct.pack("<dd", x, y)
        return self

    vector2d = point2d

    def point3d(self, x, y, z=0.0):
        self.starts.append(len(self.out))
        self.out += bytes([POINT3D]) + struct.pack("<ddd", x, y, z)
        return self

    def vector3d(self, x, y, z):
        self.starts.append(len(self.out))
        self.out += bytes([VECTOR3D]) + struct.pack("<ddd", x, y, z)
        return self

    def bytes_(self, data):
        self.starts.append(len(self.out))
        self.out += bytes([BYTES]) + struct.pack("<I", len(data)) + data
        return self

    def text(self, value, size):  # a fixed text field
        return self.bytes_(value.encode()[:size].ljust(size, b"\0"))

    def hard_pointer(self, handle=0):
        return self._int(HARD_POINTER, handle)

    def block(self, data):  # Int32 n, then Bytes(n) when not 0
        self.int32(len(data))
        if data:
            self.bytes_(data)
        return self

    def string(self, value):
        data = value.encode()
        self.starts.append(len(self.out))
        self.out += bytes([STRING]) + struct.pack("<I", len(data)) + data
        return self


def reference(s):
    s.int32(1).bytes_(bytes(16)).int32(0).hard_pointer()


def named_record(s):
    s.int32(1).int32(0).int32(0)
    for _ in range(3):
        reference(s)
    s.block(b"abc").text("first", 50).text("second", 50).int32(0)


def header(s, origin=(10.0, 20.0, 0.0), x_direction=(0.0, 1.0, 0.0), value=2.5):
    s.int32(2).double(0).int32(0).int32(1).bytes_(bytes(16)).int32(0).hard_pointer()
    for _ in range(3):
        s.block(b"")
    s.text("name", 50).text("", 100).text("", 100).block(b"xy").int32(0).int32(0)
    s.point3d(*origin).vector3d(*x_direction).vector3d(0, 0, 1)
    reference(s)
    for count in (1, 0, 2):
        s.int32(count)
        for _ in range(count):
            reference(s)
    for count in (1, 0):
        s.int32(count)
        for _ in range(count):
            named_record(s)
    s.double(value).double(0).text("", 50).int32(0).int32(0).text("", 30).int32(0)


def trailer(s, version=3, color=1, weight=25):
    s.int16(color).hard_pointer().int32(weight).double(1.0)
    if version == 1:
        s.hard_pointer().block(b"")


def line(s, version=3):
    s.int32(version).int32(1).point3d(0, 0).point3d(10, 0).vector3d(0, 0, 1).double(0)
    trailer(s, version)


def arc(s):
    s.int32(3).int32(3).point3d(5, 5).double(2).double(0).double(math.pi).vector3d(0, 0, 1).double(0)
    trailer(s, color=3)


def polyline(s, vertices):
    s.int32(0).int32(4).int32(len(vertices))
    for x, y in vertices:
        s.point2d(x, y).double(0).double(0).double(0)
    s.boolean(True).vector3d(0, 0, 1).double(0)
    trailer(s, 0)


def circle(s):
    s.int32(3).int32(2).point3d(1, 1).double(4).vector3d(0, 0, 1).double(0)
    trailer(s)


def old_mtext(s):  # version 1: the text is consumed and no entity made
    s.int32(1).int32(7).int32(5).bytes_(b"hello")
    trailer(s, 1)


def text(s):
    s.int32(3).int32(6).int32(4).bytes_(b"NOTE").vector3d(0, 0, 1).int32(0).int32(0)
    s.double(2.5).double(0).double(0).double(0).double(1).hard_pointer().point3d(3, 4).point3d(3, 4)
    trailer(s)


def hatch(s):
    s.int32(3).int32(5).vector3d(0, 0, 1).double(0).int32(0).double(1).double(0).double(1).bool(False)
    s.int32(1).int32(5).bytes_(b"SOLID").int32(2)
    s.bool(True).int32(1).int32(4)
    for x, y in ((0, 0), (4, 0), (4, 4), (0, 4)):
        s.point2d(x, y)
    s.int32(0)
    s.bool(False).int32(0).int32(2)
    s.int32(1).point2d(10, 0).point2d(14, 0)
    s.int32(2).point2d(12, 0).double(2).vector2d(1, 0).boolean(False).double(0).double(math.pi)
    trailer(s)


def spline(s):
    s.int32(3).int32(8).double(0).vector3d(1, 0, 0).vector3d(1, 0, 0).int32(3)
    s.point3d(0, 0).point3d(5, 3).point3d(10, 0)
    trailer(s)


def ellipse(s):
    s.int32(3).int32(9).point3d(0, 0).vector3d(0, 0, 1).vector3d(4, 0, 0).double(0.5).double(0)
    s.double(2 * math.pi)
    trailer(s)


def stream(version=2, lists=None, tail=True):
    s = Seq()
    s.int32(version)
    header(s)
    for entries in lists if lists is not None else ([line, arc], [circle, old_mtext, text], [hatch, spline, ellipse]):
        s.int32(len(entries))
        for entry in entries:
            entry(s)
    if tail:
        s.int32(2).int32(7).int32(8)
        s.int32(1).int32(0).int16(1).int32(0).double(0).double(0).hard_pointer().bool(True)
        s.int32(1).hard_pointer().int32(0)
    return s


def write(folder, name, data):
    (folder / name).write_bytes(bytes(data))


def sections_of(data):
    """The sections of a host drawing, as [tag, payload] pairs."""
    assert data[:11] == b"CADHOST DWG", "not a host drawing"
    count = struct.unpack_from("<I", data, 20)[0]
    at, sections = 24, []
    for _ in range(count):
        tag = bytes(data[at:at + 4])
        length = struct.unpack_from("<Q", data, at + 4)[0]
        sections.append([tag, bytearray(data[at + 12:at + 12 + length])])
        at += 12 + length
    return sections


def with_sections(data, sections):
    out = bytearray(data[:24])
    for tag, payload in sections:
        out += tag + struct.pack("<Q", len(payload)) + payload
    return out


def list_class(classes, entry):
    """Appends a class entry to a classes section and counts it."""
    assert classes[0] == INT32
    struct.pack_into("<q", classes, 1, struct.unpack_from("<q", classes, 1)[0] + 1)
    classes += entry.out


def old_table_drawing(table):
    """A host drawing with tables whose classes section lists "AcDbTable" (an entity class)."""
    data = bytearray(table)
    sections = sections_of(data)
    classes = dict((tag, payload) for tag, payload in sections)[b"CLAS"]
    entry = Seq().string("AcDbTable").string("ACAD_TABLE").string("ObjectDBX Classes")
    entry.string("AcDbBlockReference").int32(1025).int32(0).int32(0).bool(True).bool(True)
    list_class(classes, entry)
    return with_sections(data, sections)


def old_drawing(base, blob):
    """The base drawing with one AcDbRotnParams object (no owner) holding `blob`."""
    data = bytearray(base)
    sections = sections_of(data)
    by_tag = {tag: payload for tag, payload in sections}
    # The header's first value is the handle seed: the new object takes it and the seed moves on.
    hdr = by_tag[b"HDR "]
    assert hdr[0] == HANDLE
    handle = struct.unpack_from("<Q", hdr, 1)[0]
    struct.pack_into("<Q", hdr, 1, handle + 1)
    entry = Seq().string("AcDbRotnParams").string("RotnParams").string("Platform").string("AcDbObject")
    entry.int32(0).int32(31).int32(8).bool(False).bool(True)
    list_class(by_tag[b"CLAS"], entry)
    record = Seq()
    record._int(SOFT_POINTER, 0)._int(HARD_OWNER, 0).int32(0).int32(0)  # object base fields
    record.int32(1).uint32(len(blob)).bytes_(blob)
    objects = by_tag[b"OBJS"]
    struct.pack_into("<I", objects, 0, struct.unpack_from("<I", objects, 0)[0] + 1)
    name = b"AcDbRotnParams"
    objects += struct.pack("<Q", handle) + b"\0" + struct.pack("<I", len(name)) + name
    objects += struct.pack("<I", len(record.out)) + record.out
    return with_sections(data, sections)


def main():
    if sys.argv[1] == "--table":
        table, folder = Path(sys.argv[2]), Path(sys.argv[3])
        write(folder, "old_table.dwg", old_table_drawing(table.read_bytes()))
        return
    base, folder = Path(sys.argv[1]), Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    write(folder, "stream_v2.seq", stream().out)
    write(folder, "stream_v3.seq", stream(version=3).out)
    # A geometry list that claims more entities than the record holds.
    s = Seq().int32(1)
    header(s)
    s.int32(100000)
    line(s)
    write(folder, "stream_oversized_count.seq", s.out)
    # A polyline with a negative vertex count.
    s = Seq().int32(1)
    header(s)
    s.int32(1).int32(0).int32(4).int32(-5)
    write(folder, "stream_negative_count.seq", s.out)
    # A text whose length says more bytes than its block holds.
    s = Seq().int32(1)
    header(s)
    s.int32(1).int32(3).int32(6).int32(0x7FFFFFFF).bytes_(b"NOTE")
    write(folder, "stream_oversized_text.seq", s.out)
    # The whole stream cut after two thirds of its values.
    full = stream()
    write(folder, "stream_truncated.seq", full.out[: full.starts[len(full.starts) * 2 // 3]])
    # Single old entity records of each version.
    for version in (0, 1, 2, 3):
        s = Seq()
        line(s, version)
        write(folder, f"line_v{version}.seq", s.out)
    for name, entry in (("mtext_v1", old_mtext), ("arc", arc), ("polyline", lambda s: polyline(s, ((0, 0), (5, 0), (5, 5))))):
        s = Seq()
        entry(s)
        write(folder, f"{name}.seq", s.out)
    write(folder, "old_parameters.dwg", old_drawing(base.read_bytes(), b"KRSPARAMS-old-drawing"))


if __name__ == "__main__":
    main()
