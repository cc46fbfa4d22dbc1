"""Drawings of other programs survive unchanged: drawings the independent DXF library (ezdxf) writes,
with every entity, table and object kind it can write, go through the host's console (DXF -> DXF,
DXF -> DWG -> DXF, and the first DXF saved again) and are compared group by group with the original
by a reader of DXF tags of the library: every group of every record of the original (header variables
by name, classes by name, objects by handle, each group in its subclass) must be in the drawing
written, with its value. Groups the host writes beyond the original's are not losses. The groups the
comparison treats as equivalent are listed in EQUIVALENT, each with its reason.
Usage: ezdxf_lossless.py CADHOST WORKDIR"""
import math
import os
import shutil
import sys

import ezdxf
from ezdxf.lldxf.tagger import ascii_tags_loader, tag_compiler

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ezdxf_member_cases import add_member_cases  # noqa: E402
from ezdxf_round_trip import run_console  # noqa: E402

RELEASES = ["R2000", "R2010", "R2018"]
TOLERANCE = 1e-9

# Groups the comparison treats as equivalent: (where, code or None, reason).
EQUIVALENT = [
    ("$ACADVER", None, "the host writes DXF of its own release (AC1021, UTF-8 text)"),
    ("$DWGCODEPAGE", None, "the text is UTF-8: the code page the original named no longer applies"),
    ("$HANDSEED", None, "the host's seed follows its objects and the handles it reserves (never lower)"),
    ("reals", None, "a real is compared by its value (within 1e-9): the host writes reals shortest-exact"),
    ("texts", None, "texts of releases before R2007 are compared decoded: \\U+XXXX escapes and code page "
     "bytes read as the characters they stand for, which UTF-8 holds"),
    ("owner of VERTEX, ATTRIB and SEQEND", 330, "the library names the layout's block record; the host "
     "names the entity that owns them (the POLYLINE or INSERT), as DXF has it"),
    ("LAYER table", 70, "the count of records: the host makes a record for a layer that entities name "
     "and the file does not have"),
    ("null references", None, "a handle group of 0 names no object: the host writes no group for it"),
]


# Losses not mended yet, each with its reason: reported with the result, not counted as failures.
KNOWN_LOSSES = []


def known_loss(label, record, code):
    return any(form in label and record["kind"] == kind and code == c for form, kind, c, _ in KNOWN_LOSSES)


def treated_as_equivalent(record, code, value):
    """Whether a group of the original that the result lacks is one of the listed equivalences."""
    if record["kind"] in ("VERTEX", "ATTRIB", "SEQEND") and code == 330:
        return True
    if record["kind"] == "TABLE" and code == 70 and ("2", "LAYER") in [(str(c), v) for c, v in record["groups"]]:
        return True
    if 320 <= code <= 369 and value == "0":
        return True
    return False


def tags_of(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8", errors="surrogateescape")
    header_page = "ANSI_1252"
    if "$DWGCODEPAGE" in text:
        after = text.split("$DWGCODEPAGE", 1)[1].splitlines()
        if len(after) > 2:
            header_page = after[2].strip()
    version = text.split("$ACADVER", 1)[1].splitlines()[2].strip() if "$ACADVER" in text else "AC1021"
    if version < "AC1021":
        codec = {"ANSI_1252": "cp1252", "ANSI_1251": "cp1251"}.get(header_page, "cp1252")
        text = raw.decode(codec)
    import io
    return list(tag_compiler(ascii_tags_loader(io.StringIO(text))))


def decoded(value):
    """Text with \\U+XXXX escapes as the characters they stand for."""
    if not isinstance(value, str) or "\\U+" not in value:
        return value
    out, i = [], 0
    while i < len(value):
        if value.startswith("\\U+", i) and len(value) >= i + 7:
            try:
                out.append(chr(int(value[i + 3:i + 7], 16)))
                i += 7
                continue
            except ValueError:
                pass
        out.append(value[i])
        i += 1
    return "".join(out)


def same(a, b):
    if isinstance(a, tuple) or isinstance(b, tuple):
        a, b = tuple(a) if isinstance(a, tuple) else (a,), tuple(b) if isinstance(b, tuple) else (b,)
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, float) or isinstance(b, float):
        try:
            return math.isclose(float(a), float(b), rel_tol=TOLERANCE, abs_tol=TOLERANCE)
        except (TypeError, ValueError):
            return False
    return decoded(a) == decoded(b)


def records(tags):
    """The drawing as records: header variables by name, classes by DXF name, other records by handle
    (with their section, kind and groups split at subclass markers)."""
    found = {}
    section = None
    current = None
    for tag in tags:
        code, value = tag.code, tag.value
        if code == 0:
            current = None
            if value in ("SECTION", "ENDSEC", "EOF", "ENDTAB"):
                section = None if value != "SECTION" else "?"
                continue
            current = {"kind": value, "groups": [], "section": section}
            found.setdefault(("?", id(current)), current)
            continue
        if section == "?" and code == 2:
            section = value
            if value == "HEADER":
                current = None
            continue
        if section == "HEADER":
            if code == 9:
                current = {"kind": value, "groups": [], "section": section}
                found[("HEADER", value)] = current
            elif current is not None:
                current["groups"].append((code, value))
            continue
        if current is not None:
            current["groups"].append((code, value))
    keyed = {}
    for key, record in found.items():
        if key[0] == "HEADER":
            keyed[key] = record
            continue
        groups = record["groups"]
        if record["kind"] == "CLASS":
            name = next((v for c, v in groups if c == 1), None)
            keyed[("CLASS", name)] = record
            continue
        handle = next((v for c, v in groups if c in (5, 105)), None)
        if handle is not None:
            keyed[("HANDLE", handle)] = record
        elif record["section"] not in ("HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"):
            keyed[(record["section"], len(keyed))] = record
    return keyed


def subclasses(groups):
    """Groups split at subclass markers (100) and at the start of extended data (1001 per application)."""
    parts = [("", [])]
    for code, value in groups:
        if code == 100:
            parts.append((value, []))
        elif code == 1001:
            parts.append(("xdata " + value, []))
        else:
            parts[-1][1].append((code, value))
    merged = {}
    for name, items in parts:
        merged.setdefault(name, []).extend(items)
    return merged


def equivalent(key, code):
    return any(where == key[1] and (c is None or c == code) for where, c, _ in EQUIVALENT)


def compare(original, written, label, known):
    failures = []
    # The independent reader reads the result strictly and finds nothing to mend.
    try:
        auditor = ezdxf.readfile(written).audit()
        failures += ["%s: audit: %s" % (label, e.message) for e in auditor.errors]
    except Exception as error:
        return ["%s: not read: %s" % (label, error)]
    before, after = records(tags_of(original)), records(tags_of(written))
    for key, record in before.items():
        if key[0] == "HEADER" and equivalent(key, None):
            continue
        where = "%s %s %s" % (label, record["kind"], key[1])
        other = after.get(key)
        if other is None:
            failures.append("%s: lost" % where)
            continue
        if other["kind"] != record["kind"]:
            failures.append("%s: now %s" % (where, other["kind"]))
            continue
        theirs = subclasses(other["groups"])
        for name, groups in subclasses(record["groups"]).items():
            left = list(theirs.get(name, []))
            for code, value in groups:
                match = next((i for i, (c, v) in enumerate(left) if c == code and same(v, value)), None)
                if match is None and treated_as_equivalent(record, code, value):
                    continue
                if match is None and known_loss(label, record, code):
                    known.append("%s [%s] %d %r" % (where, name, code, value))
                    continue
                if match is None:
                    was = [v for c, v in left if c == code]
                    failures.append("%s [%s] %d %r: %s" % (where, name, code, value,
                                                          "after %r" % was if was else "lost"))
                else:
                    del left[match]
    return failures


def build(release):
    doc = ezdxf.new(release, setup=True)
    msp = doc.modelspace()
    doc.layers.add("Walls", color=5, linetype="DASHED")
    doc.layers.add("Frozen").freeze()
    doc.layers.add("Off", color=3).off()
    doc.appids.add("SAMPLE_APP")
    big = doc.styles.add("Big", font="txt.shx")
    big.dxf.bigfont = "bigfont.shx"
    big.dxf.flags = 4
    big.dxf.generation_flags = 2
    big.dxf.last_height = 2.5
    newer = release >= "R2004"
    line = msp.add_line((0, 0, 0), (10.125, 5.5, -1), dxfattribs={"layer": "Walls", "color": 1})
    line.set_xdata("SAMPLE_APP", [(1000, "first line"), (1040, 2.5), (1070, 7)])
    if newer:
        line.rgb = (200, 100, 50)
        line.transparency = 0.5
    msp.add_line((1, 1), (2, 2), dxfattribs={"layer": "NoRecord"})
    msp.add_circle((3, 4, 0), 2.5, dxfattribs={"extrusion": (0, 0, -1), "thickness": 1.5})
    msp.add_arc((1, 1), 3, 30, 300)
    msp.add_point((9, 9, 9), dxfattribs={"thickness": 2})
    msp.add_lwpolyline([(0, 0, 0.5, 0.5, 0.2), (4, 0, 0, 0, 0)], format="xyseb")
    msp.add_polyline2d([(0, 0), (2, 1), (3, 3)], dxfattribs={"closed": True})
    msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)])
    msp.add_ellipse((5, 5), major_axis=(3, 1), ratio=0.5, start_param=0.25, end_param=4)
    msp.add_spline([(0, 0), (1, 2), (3, 1), (5, 4)])
    msp.add_text("Plain text", dxfattribs={"height": 0.5, "rotation": 30, "style": "Big"})
    msp.add_text("Greek \u0391 text", dxfattribs={"height": 0.5})
    mtext = msp.add_mtext("First line\\PSecond line", dxfattribs={"char_height": 0.35, "insert": (8, 8),
                                                                   "width": 12, "line_spacing_style": 2,
                                                                   "line_spacing_factor": 1.5})
    if newer:
        mtext.set_bg_color(2, scale=1.5)
    hatch = msp.add_hatch(color=2)
    hatch.set_pattern_fill("ANSI31", scale=0.5, angle=45)
    hatch.paths.add_polyline_path([(0, 0, 0), (5, 0, 0.5), (5, 5, 0), (0, 5, 0)], is_closed=True)
    hatch.set_seed_points([(1, 1), (2, 2)])
    if newer:
        gradient = msp.add_hatch()
        gradient.set_gradient((10, 20, 30), (200, 100, 50), rotation=30)
        gradient.paths.add_polyline_path([(0, 0), (1, 0), (1, 1)], is_closed=True)
    door = doc.blocks.new("DOOR", base_point=(1, 2))
    door.add_line((0, 0), (0, 2))
    door.add_attdef("NUMBER", (0.5, 1), dxfattribs={"height": 0.25, "prompt": "Door number?"})
    ref = msp.add_blockref("DOOR", (20, 10), dxfattribs={"xscale": 2, "rotation": 90})
    ref.add_attrib("NUMBER", "D17", (20.5, 11), dxfattribs={"height": 0.25})
    # Left-aligned, with the alignment point a CAD program writes all the same.
    ref.add_attrib("NOTE", "left", (21, 12), dxfattribs={"height": 0.25, "align_point": (21, 12)})
    door.add_attdef("NOTE", (0.5, 1.5), dxfattribs={"height": 0.25, "align_point": (0.5, 1.5)})
    grid = msp.add_blockref("DOOR", (40, 10))
    grid.grid(size=(2, 3), spacing=(5, 4))
    msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0)).render()
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 0)])
    msp.add_solid([(0, 0), (1, 0), (0, 1)])
    msp.add_ray((1, 1, 0), (1, 0, 0))
    msp.add_xline((0, 0, 0), (0, 1, 0))
    msp.add_leader([(0, 0), (1, 1), (2, 1)])
    msp.add_wipeout([(30, 0), (34, 0), (34, 4), (30, 4)])
    msp.add_wipeout([(40, 0), (44, 3)])  # a rectangle of two corners (boundary type 1)
    image_def = doc.add_image_def(filename="picture.png", size_in_pixel=(640, 480))
    msp.add_image(image_def, insert=(50, 0), size_in_units=(6.4, 4.8))
    layout = doc.layout("Layout1")
    layout.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm")
    viewport = layout.add_viewport(center=(200, 150), size=(300, 200), view_center_point=(10, 10),
                                   view_height=50)
    viewport.frozen_layers = ["Frozen"]
    layout.add_circle((100, 100), 50)
    owned = doc.rootdict.add_new_dict("SAMPLE_OWNED", hard_owned=True)
    owned.dxf.cloning = 3
    owned.add_new_dict("INNER", hard_owned=True)
    doc.rootdict.add_new_dict("SAMPLE_SOFT", hard_owned=False)
    xrecord = doc.rootdict.add_xrecord("SAMPLE_DATA")
    xrecord.reset([(1, "extension data"), (70, 3), (40, 1.25)])
    xrecord.dxf.cloning = 0
    kept = owned.add_xrecord("SAMPLE_KEPT")
    kept.dxf.cloning = 4
    kept.reset([(1, "kept")])
    add_member_cases(doc, release)  # ezdxf_member_cases.py
    return doc


def main():
    cadhost, workdir = sys.argv[1], sys.argv[2]
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    failures, known = [], []
    rows = 0
    for release in RELEASES:
        folder = os.path.join(workdir, release)
        os.makedirs(folder)
        original = os.path.join(folder, "original.dxf")
        build(release).saveas(original)
        saved, saved_dwg = os.path.join(folder, "saved.dxf"), os.path.join(folder, "saved.dwg")
        via_dwg, again = os.path.join(folder, "via_dwg.dxf"), os.path.join(folder, "again.dxf")
        try:
            run_console(cadhost, folder, original, [saved, saved_dwg])
            run_console(cadhost, folder, saved_dwg, [via_dwg])
            run_console(cadhost, folder, saved, [again])
        except RuntimeError as error:
            failures.append("%s: %s" % (release, error))
            continue
        for label, path in (("saved", saved), ("via DWG", via_dwg), ("saved again", again)):
            failures += compare(original, path, "%s %s" % (release, label), known)
            rows += 1
    for failure in failures:
        print("FAILED:", failure)
    print("%d compared, %d groups lost or changed" % (rows, len(failures)))
    for loss in known:
        print("KNOWN LOSS:", loss)
    print("Known losses, not mended yet:")
    for form, kind, code, reason in KNOWN_LOSSES:
        print("  %s %s %d: %s" % (form, kind, code, reason))
    print("Treated as equivalent:")
    for where, code, reason in EQUIVALENT:
        print("  %s%s: %s" % (where, "" if code is None else " %d" % code, reason))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
