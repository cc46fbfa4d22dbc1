"""The round-trip table: drawings written by an independent DXF library (ezdxf) in every release it
writes, holding every entity and object kind the host reads natively and kinds it keeps as proxies,
go through the host's console: opened, saved as DXF and in the host's DWG format, the DWG opened
again and saved as DXF, the first DXF opened again and saved again. Each DXF the host wrote is read
strictly by ezdxf, audited, and compared with the original: entities by handle (kind, layer, every
DXF attribute, coordinates within 1e-9, vertices, spline data, hatch boundaries, attributes,
extended data), layers, blocks, custom classes and the objects of the OBJECTS section. A table of
another program (added as text) keeps its groups, its picture's block and its style.
Usage: ezdxf_round_trip.py CADHOST WORKDIR"""
import math
import os
import shutil
import subprocess
import sys

import ezdxf
from ezdxf.math import Vec2, Vec3

RELEASES = ["R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]
TOLERANCE = 1e-9
# A custom entity of an application whose module is not there, with its CLASSES entry: added to the
# file as text (the library writes no entity of a class it does not know).
CUSTOM_CLASS = ("  0\nCLASS\n  1\nGATEMARKER\n  2\nGateMarker\n  3\nGateApp\n 90\n1025\n 91\n1\n"
                "280\n0\n281\n1\n")
# A table of another program (the library writes none): an ACAD_TABLE of 2 x 2 cells over the anonymous
# block *T1 that the library makes, one cell with a block scale the host does not read, and its style in
# the table style dictionary.
TABLE_STYLE_ROWS = "".join(
    "  7\nStandard\n140\n%s\n170\n%d\n 62\n0\n 63\n7\n283\n0\n 90\n4\n 91\n0\n  1\n\n" % (height, align)
    + "".join("%d\n-2\n" % code for code in range(274, 280))
    + "".join("%d\n1\n" % code for code in range(284, 290))
    + "".join(" %d\n0\n" % code for code in range(64, 70))
    for height, align in (("0.18", 2), ("0.25", 5), ("0.18", 5)))
TABLE_STYLE = ("  0\nTABLESTYLE\n  5\nBEF0\n330\n{dictionary}\n100\nAcDbTableStyle\n280\n0\n  3\nparts lists\n"
               " 70\n0\n 71\n0\n 40\n0.06\n 41\n0.06\n280\n0\n281\n0\n" + TABLE_STYLE_ROWS)


def table_cell(text, value, extra=""):
    shown = text if text is not None else value[1]
    groups = "171\n1\n172\n0\n173\n0\n174\n0\n175\n1\n176\n1\n 91\n0\n178\n0\n145\n0.0\n"
    if text is not None:
        groups += "  1\n%s\n" % text
    groups += "300\nCELL_VALUE\n 93\n6\n 90\n%d\n%s 94\n0\n300\n\n302\n%s\n304\nACVALUE_END\n" % (
        value[0], value[2], shown)
    return groups + extra


TABLE_ENTITY = ("  0\nACAD_TABLE\n  5\nBEF1\n330\n{owner}\n100\nAcDbEntity\n  8\nNotes\n100\nAcDbBlockReference\n"
                "  2\n*T1\n 10\n60.0\n 20\n5.0\n 30\n0.0\n100\nAcDbTable\n280\n0\n342\nBEF0\n343\n{block}\n"
                " 11\n1.0\n 21\n0.0\n 31\n0.0\n 90\n22\n 91\n2\n 92\n2\n 93\n0\n 94\n0\n 95\n0\n 96\n0\n"
                "141\n0.5\n141\n0.5\n142\n3.0\n142\n2.0\n"
                + table_cell("Name", (4, "Name", "  1\nName\n"))
                + table_cell("Qty", (4, "Qty", "  1\nQty\n"))
                + table_cell("Bolt", (4, "Bolt", "  1\nBolt\n"), "144\n1.5\n")
                + table_cell(None, (1, "12", " 91\n12\n")))
CUSTOM_ENTITY = ("  0\nGATEMARKER\n  5\nBEEF\n330\n{owner}\n100\nAcDbEntity\n  8\nWalls\n100\nGateMarker\n"
                 " 10\n1.5\n 20\n2.5\n 30\n0.0\n  1\nmarker text\n 90\n42\n")


def build(release):
    doc = ezdxf.new(release)
    doc.linetypes.add("DASHED", pattern=[0.75, 0.5, -0.25], description="Dashed __ __ __")
    doc.layers.add("Walls", color=5, linetype="DASHED")
    notes = doc.layers.add("Notes")
    if release != "R2000":
        notes.rgb = (200, 100, 50)
    doc.layers.add("Off", color=3).off()
    doc.layers.add("Frozen").freeze()
    doc.appids.add("SAMPLE_APP")
    doc.styles.add("Slanted", font="romans.shx").dxf.oblique = 15
    dim = doc.dimstyles.new("Metric")
    dim.dxf.dimtxt = 2.5
    dim.dxf.dimasz = 3
    dim.dxf.dimdec = 2
    dim.dxf.dimpost = "<> mm"
    vport = doc.viewports.get("*Active")[0]
    vport.dxf.center = (50, 40)
    vport.dxf.height = 120

    door = doc.blocks.new("DOOR", base_point=(1, 2))
    door.add_line((0, 0), (0, 2))
    door.add_arc((0, 0), 2, 0, 90)
    door.add_attdef("NUMBER", (0.5, 1), dxfattribs={"height": 0.25, "prompt": "Door number?"})

    msp = doc.modelspace()
    line = msp.add_line((0, 0, 0), (10.125, 5.5, -1), dxfattribs={"layer": "Walls", "color": 1})
    line.set_xdata("SAMPLE_APP", [(1000, "first line"), (1040, 2.5), (1070, 7), (1010, (1, 2, 3))])
    msp.add_circle((3, 4, 0), 2.5, dxfattribs={"layer": "Notes", "extrusion": (0, 0, -1)})
    msp.add_arc((1, 1), 3, 30, 300, dxfattribs={"thickness": 0.5})
    msp.add_lwpolyline([(0, 0, 0.5, 0.5, 0.2), (4, 0, 0, 0, 0), (4, 3, 0.1, 0.1, -1)], format="xyseb",
                       dxfattribs={"closed": True, "const_width": 0})
    msp.add_polyline2d([(0, 0), (2, 1), (3, 3)], dxfattribs={"closed": True, "elevation": (0, 0, 1.5)})
    msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)])
    msp.add_ellipse((5, 5), major_axis=(3, 1), ratio=0.5, start_param=0.25, end_param=4)
    msp.add_spline([(0, 0), (1, 2), (3, 1), (5, 4)])
    msp.add_open_spline([(0, 0, 0), (1, 1, 0), (2, 0, 0), (3, 1, 0)], degree=3)
    msp.add_rational_spline([(0, 0, 0), (1, 1, 0), (2, 0, 0)], [1, 0.7071067811865476, 1], degree=2)
    hatch = msp.add_hatch(color=2)
    hatch.paths.add_polyline_path([(0, 0, 0), (5, 0, 0.5), (5, 5, 0), (0, 5, 0)], is_closed=True)
    edged = msp.add_hatch(color=3)
    edged.set_pattern_fill("ANSI31", scale=0.5, angle=45)
    path = edged.paths.add_edge_path()
    path.add_line((0, 0), (10, 0))
    path.add_arc((10, 5), 5, -90, 90)
    path.add_ellipse((5, 10), major_axis=(-5, 0), ratio=0.4, start_angle=0, end_angle=180)
    path.add_spline(control_points=[(0, 10), (-2, 5), (0, 0)], knot_values=[0, 0, 0, 1, 1, 1], degree=2)
    msp.add_text("Plain text", dxfattribs={"height": 0.5, "rotation": 30, "style": "Slanted"})
    msp.add_text("Aligned", dxfattribs={"height": 0.4}).set_placement((2, 3), (4, 3), align=ezdxf.enums.TextEntityAlignment.FIT)
    msp.add_text("Centred \u00e9t\u00e9", dxfattribs={"height": 0.3}).set_placement(
        (7, 7), align=ezdxf.enums.TextEntityAlignment.MIDDLE_CENTER)
    msp.add_mtext("First line\\PSecond line", dxfattribs={"char_height": 0.35, "rotation": 45,
                                                           "insert": (8, 8), "width": 12,
                                                           "attachment_point": 5})
    msp.add_point((9, 9, 9))
    msp.add_mline([(0, 20), (10, 20), (10, 30)], dxfattribs={"scale_factor": 2})
    box = msp.add_mesh()
    with box.edit_data() as data:
        data.vertices = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]
        data.faces = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    msp.add_wipeout([(30, 0), (34, 0), (34, 4), (30, 4)])
    # The picture of the table added as text (write_original).
    picture = doc.blocks.new_anonymous_block(type_char="T")
    for y in (0, -0.5, -1):
        picture.add_line((0, y), (5, y))
    for x in (0, 3, 5):
        picture.add_line((x, 0), (x, -1))
    picture.add_mtext("Name", dxfattribs={"insert": (0.06, -0.06), "char_height": 0.18})
    # A block's begin entity with data of its own.
    door.block.set_xdata("SAMPLE_APP", [(1000, "the door's begin")])
    ref = msp.add_blockref("DOOR", (20, 10), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 90})
    ref.add_attrib("NUMBER", "D17", (20.5, 11), dxfattribs={"height": 0.25})
    ref.add_attrib("MATERIAL", "oak", (20.5, 12), dxfattribs={"height": 0.25})
    # Kinds the host keeps as proxies.
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 0)])
    msp.add_solid([(0, 0), (1, 0), (0, 1)])
    msp.add_ray((1, 1, 0), (1, 0, 0))
    msp.add_xline((0, 0, 0), (0, 1, 0))
    msp.add_leader([(0, 0), (1, 1), (2, 1)])
    mesh = msp.add_polyface()
    mesh.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0)])
    msp.add_polymesh((2, 2)).set_mesh_vertex((1, 1), (1, 1, 1))
    msp.add_shape("ARROW", (7, 8), 1.5, dxfattribs={"rotation": 20, "xscale": 0.75})
    if release < "R2013":
        # Another modeler's data, which the host keeps as it came (SAT text, lines as the library
        # writes them; from R2013 on the data is binary, in a section of its own).
        sat = ["700 0 1 0", "@8 acis 21 ASM 0 0", "1 9.9999999999999995e-07 1e-10", "body $-1 -1 $-1 $1 #"]
        msp.add_3dsolid().sat = sat
        msp.add_region().sat = sat
    doc.layout("Layout1").add_circle((100, 100), 50)
    xrecord = doc.rootdict.add_xrecord("SAMPLE_DATA")
    xrecord.reset([(1, "extension data"), (70, 3), (40, 1.25)])
    return doc


def write_original(release, path):
    build(release).saveas(path)
    # The custom entity and its class, added to the text.
    with open(path, encoding="cp1252" if release < "R2007" else "utf-8") as f:
        text = f.read()
    owner = ezdxf.readfile(path).modelspace().block_record.dxf.handle
    text = text.replace("  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n",
                        CUSTOM_CLASS + "  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n", 1)
    at = text.index("  0\nENDSEC\n", text.index("  2\nENTITIES\n"))
    written = ezdxf.readfile(path)
    block = written.blocks.get("*T1").block_record.dxf.handle
    text = text[:at] + CUSTOM_ENTITY.format(owner=owner) + TABLE_ENTITY.format(owner=owner, block=block) + text[at:]
    # The table style, and its entry in the table style dictionary.
    dictionary = written.rootdict["ACAD_TABLESTYLE"].dxf.handle
    record = text.index("  0\nDICTIONARY\n  5\n%s\n" % dictionary)
    end = text.index("  0\n", record + 4)
    text = text[:end] + "  3\nStandard\n350\nBEF0\n" + text[end:]
    at = text.index("  0\nENDSEC\n", text.index("  2\nOBJECTS\n"))
    text = text[:at] + TABLE_STYLE.format(dictionary=dictionary) + text[at:]
    with open(path, "w", encoding="cp1252" if release < "R2007" else "utf-8", newline="\n") as f:
        f.write(text)


def run_console(cadhost, workdir, drawing, saves):
    script = os.path.join(workdir, "run.scr")
    with open(script, "w") as f:
        for target in saves:
            f.write("SAVEAS\n%s\n" % target)
    result = subprocess.run([cadhost, "--script", script, drawing], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("cadhost %s: exit %d\n%s%s" % (drawing, result.returncode, result.stdout,
                                                          result.stderr))


def close(a, b):
    if isinstance(a, (Vec2, Vec3, tuple, list)) and isinstance(b, (Vec2, Vec3, tuple, list)):
        a, b = list(a), list(b)
        return len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    if isinstance(a, float) or isinstance(b, float):
        try:
            return math.isclose(float(a), float(b), rel_tol=TOLERANCE, abs_tol=TOLERANCE)
        except (TypeError, ValueError):
            return False
    return a == b


# DXF attributes the host writes in another form, or that do not name what the drawing holds.
IGNORED = {"handle", "owner", "paperspace"}


def entity_details(e):
    """What an entity holds beyond its DXF attributes."""
    kind = e.dxftype()
    d = {}
    if kind == "LWPOLYLINE":
        d["points"] = [list(p) for p in e.get_points("xyseb")]
    elif kind == "POLYLINE":
        d["vertices"] = [(v.dxftype(), {k: v.dxf.get(k) for k in v.dxfattribs() if k not in IGNORED})
                         for v in e.vertices]
    elif kind == "SPLINE":
        d["control"] = [list(p) for p in e.control_points]
        d["fit"] = [list(p) for p in e.fit_points]
        d["knots"] = list(e.knots)
        d["weights"] = list(e.weights)
    elif kind == "HATCH":
        paths = []
        for p in e.paths:
            if hasattr(p, "vertices"):
                paths.append(("polyline", p.path_type_flags, [list(v) for v in p.vertices]))
            else:
                edges = []
                for x in p.edges:
                    values = {}
                    for key in ("start", "end", "center", "radius", "start_angle", "end_angle", "ccw",
                                "major_axis", "ratio", "degree", "rational", "periodic", "knot_values",
                                "control_points", "weights", "fit_points"):
                        if hasattr(x, key):
                            value = getattr(x, key)
                            values[key] = list(value) if isinstance(value, (list, tuple)) else value
                    edges.append((type(x).__name__, values))
                paths.append(("edges", p.path_type_flags, edges))
        d["paths"] = paths
    elif kind == "INSERT":
        d["attribs"] = [(a.dxf.tag, a.dxf.text, list(a.dxf.insert), a.dxf.height) for a in e.attribs]
    elif kind == "MTEXT":
        d["text"] = e.text
    elif kind in ("3DSOLID", "REGION"):
        d["modeler data"] = e.tostring()
    elif kind == "ACAD_TABLE":
        reference = e.xtags.get_subclass("AcDbBlockReference")
        d["block"] = [reference.get_first_value(2), reference.get_first_value(10)]
        d["table"] = [(t.code, t.value) for t in e.xtags.get_subclass("AcDbTable")]
        block = e.doc.blocks.get(d["block"][0])
        d["picture"] = sorted(x.dxftype() for x in block) if block is not None else None
    if e.xdata is not None:
        d["xdata"] = {app: [(t.code, t.value) for t in e.get_xdata(app)] for app in e.xdata.data}
    return d


def compare_values(where, a, b, failures):
    if isinstance(a, dict) and isinstance(b, dict):
        for key in a:
            if key not in b:
                failures.append("%s: %s missing" % (where, key))
            else:
                compare_values("%s.%s" % (where, key), a[key], b[key], failures)
    elif isinstance(a, (list, tuple)) and isinstance(b, (list, tuple)) and not all(
            isinstance(x, (int, float)) for x in list(a) + list(b)):
        if len(a) != len(b):
            failures.append("%s: %d items, %d after" % (where, len(a), len(b)))
        for i, (x, y) in enumerate(zip(a, b)):
            compare_values("%s[%d]" % (where, i), x, y, failures)
    elif not close(a, b):
        failures.append("%s: %r, after %r" % (where, a, b))


def compare(original_path, written_path, label):
    failures = []
    original = ezdxf.readfile(original_path)
    try:
        written = ezdxf.readfile(written_path)
    except Exception as error:  # a file the reader refuses is the first failure to see
        return ["%s: not read: %s" % (label, error)]
    auditor = written.audit()
    failures += ["%s: audit: %s" % (label, e.message) for e in auditor.errors]

    def entities(doc):
        found = {}
        for layout in list(doc.layouts) + [b for b in doc.blocks if not b.name.startswith("*")]:
            for e in layout:
                found[e.dxf.handle] = e
        return found

    before, after = entities(original), entities(written)
    for handle, e in before.items():
        where = "%s %s %s" % (label, e.dxftype(), handle)
        other = after.get(handle)
        if other is None:
            failures.append("%s: lost" % where)
            continue
        if other.dxftype() != e.dxftype():
            failures.append("%s: now %s" % (where, other.dxftype()))
            continue
        attributes = {k: v for k, v in e.dxfattribs().items() if k not in IGNORED}
        compare_values(where, attributes, other.dxfattribs(), failures)
        compare_values(where, entity_details(e), entity_details(other), failures)
        if hasattr(e, "tags") and e.dxftype() not in ("GATEMARKER",):
            pass
    for label2, doc_a, doc_b in (("layers", original.layers, written.layers),):
        for layer in doc_a:
            other = doc_b.get(layer.dxf.name) if doc_b.has_entry(layer.dxf.name) else None
            if other is None:
                failures.append("%s layer %s: lost" % (label, layer.dxf.name))
                continue
            for key in ("color", "linetype", "flags", "true_color", "lineweight", "plot"):
                if layer.dxf.hasattr(key) and not close(layer.dxf.get(key), other.dxf.get(key)):
                    failures.append("%s layer %s: %s %r, after %r" % (label, layer.dxf.name, key,
                                                                     layer.dxf.get(key), other.dxf.get(key)))
    for block in original.blocks:
        if block.name.startswith("*"):
            continue
        if block.name not in written.blocks:
            failures.append("%s block %s: lost" % (label, block.name))
            continue
        kinds = sorted(e.dxftype() for e in block)
        other = sorted(e.dxftype() for e in written.blocks[block.name])
        if kinds != other:
            failures.append("%s block %s: %s, after %s" % (label, block.name, kinds, other))
    for name in ("Metric",):
        a, b = original.dimstyles.get(name), written.dimstyles.get(name)
        compare_values("%s dimstyle %s" % (label, name), {k: v for k, v in a.dxfattribs().items() if k not in IGNORED},
                       b.dxfattribs(), failures)
    a, b = original.viewports.get("*Active")[0], written.viewports.get("*Active")[0]
    compare_values("%s vport" % label, {k: v for k, v in a.dxfattribs().items() if k not in IGNORED},
                   b.dxfattribs(), failures)
    classes = {c.dxf.name for c in written.classes}
    if "GATEMARKER" not in classes:
        failures.append("%s: class GATEMARKER lost" % label)
    marker = after.get("BEEF")
    if marker is None or [t for t in marker.xtags.subclasses[-1]] != [t for t in before["BEEF"].xtags.subclasses[-1]]:
        failures.append("%s: the custom entity's data changed" % label)
    objects_before = {o.dxf.handle: o.dxftype() for o in original.objects}
    objects_after = {o.dxf.handle: o.dxftype() for o in written.objects}
    for handle, kind in objects_before.items():
        if objects_after.get(handle) != kind:
            failures.append("%s object %s %s: %s" % (label, kind, handle, objects_after.get(handle, "lost")))
    style = written.entitydb.get("BEF0")
    if style is None or style.dxftype() != "TABLESTYLE" or [(t.code, t.value) for t in style.xtags.subclasses[-1]] != [
            (t.code, t.value) for t in original.entitydb.get("BEF0").xtags.subclasses[-1]]:
        failures.append("%s: the table style changed" % label)
    if after.get("BEF1") is None or after["BEF1"].dxftype() != "ACAD_TABLE":
        failures.append("%s: the table is lost" % label)
    record = written.rootdict.get("SAMPLE_DATA")
    if record is None or [(t.code, t.value) for t in record.tags] != [(1, "extension data"), (70, 3), (40, 1.25)]:
        failures.append("%s: xrecord SAMPLE_DATA" % label)
    return failures


def main():
    cadhost, workdir = sys.argv[1], sys.argv[2]
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    failures = []
    rows = 0
    for release in RELEASES:
        folder = os.path.join(workdir, release)
        os.makedirs(folder)
        original = os.path.join(folder, "original.dxf")
        write_original(release, original)
        first_dxf, first_dwg = os.path.join(folder, "saved.dxf"), os.path.join(folder, "saved.dwg")
        via_dwg, again = os.path.join(folder, "via_dwg.dxf"), os.path.join(folder, "again.dxf")
        again_dwg = os.path.join(folder, "again.dwg")
        try:
            run_console(cadhost, folder, original, [first_dxf, first_dwg])
            run_console(cadhost, folder, first_dwg, [via_dwg, again_dwg])
            run_console(cadhost, folder, first_dxf, [again])
        except RuntimeError as error:
            failures.append("%s: %s" % (release, error))
            continue
        for label, path in (("saved", first_dxf), ("via DWG", via_dwg), ("saved again", again)):
            failures += compare(original, path, "%s %s" % (release, label))
            rows += 1
        # Saved again from the DWG, the drawing is written the same.
        with open(first_dwg, "rb") as a, open(again_dwg, "rb") as b:
            if a.read() != b.read():
                failures.append("%s: the DWG saved again differs" % release)
    # R12 is not read: the console says why, and the run fails.
    r12 = os.path.join(workdir, "r12.dxf")
    doc = ezdxf.new("R12")
    doc.modelspace().add_line((0, 0), (1, 1))
    doc.saveas(r12)
    result = subprocess.run([cadhost, r12], input="", capture_output=True, text=True)
    rows += 1
    if result.returncode != 1 or "DXF of release AC1009, which this host does not read" not in result.stdout:
        failures.append("R12: exit %d, %s" % (result.returncode, result.stdout))
    for failure in failures:
        print("FAILED:", failure)
    print("%d passed, %d failed" % (rows, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
