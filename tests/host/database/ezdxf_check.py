"""Checks a drawing the host wrote as DXF with an independent reader (ezdxf): the file loads
strictly, its audit finds no errors, and its entities, layers, blocks, extended data and the
application class's CLASSES entry are those the host wrote. The drawing with every filed class
loads and audits cleanly too, and its layout's clipped viewport reads as the host wrote it."""
import collections
import subprocess
import sys

import ezdxf


def main():
    writer, path = sys.argv[1], sys.argv[2]
    subprocess.run([writer, path], check=True)
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    failures = []
    if auditor.has_errors:
        failures += ["audit: %s" % e.message for e in auditor.errors]

    counts = collections.Counter(e.dxftype() for e in doc.modelspace())
    expected = {"LINE": 1, "CIRCLE": 1, "ARC": 1, "LWPOLYLINE": 1, "ELLIPSE": 1, "HATCH": 1,
                "TEXT": 1, "MTEXT": 1, "POINT": 1, "INSERT": 1, "TESTMARKER": 1}
    if dict(counts) != expected:
        failures.append("model space: %s, expected %s" % (dict(counts), expected))

    # The reader adds layers of its own (such as "Defpoints"); the drawing's must all be there.
    layers = sorted(layer.dxf.name for layer in doc.layers)
    if not {"0", "Notes", "Walls"} <= set(layers):
        failures.append("layers: %s" % layers)

    door = doc.blocks.get("DOOR")
    if door is None or sorted(e.dxftype() for e in door) != ["ARC", "LINE"]:
        failures.append("block DOOR: %s" % (None if door is None else [e.dxftype() for e in door]))

    line = doc.modelspace().query("LINE").first
    if line is None or line.dxf.layer != "Walls" or line.dxf.color != 5:
        failures.append("line properties")
    elif not line.has_xdata("SAMPLE_APP") or line.get_xdata("SAMPLE_APP")[0].value != "first line":
        failures.append("line extended data")
    if "SAMPLE_APP" not in doc.appids:
        failures.append("application SAMPLE_APP not registered")

    classes = [c for c in doc.classes if c.dxf.name == "TESTMARKER"]
    if len(classes) != 1:
        failures.append("CLASSES entry of TESTMARKER: %d" % len(classes))
    else:
        c = classes[0]
        if (c.dxf.cpp_class_name, c.dxf.app_name, c.dxf.flags, c.dxf.is_an_entity) != (
                "TestMarker", "MarkerApp", 893, 1):
            failures.append("CLASSES entry: %s %s %s %s" % (
                c.dxf.cpp_class_name, c.dxf.app_name, c.dxf.flags, c.dxf.is_an_entity))

    text = doc.modelspace().query("TEXT").first
    if text is None or text.dxf.text != "Room \u00e9t\u00e9 1":
        failures.append("text: %r" % (None if text is None else text.dxf.text))

    if doc.header.custom_vars.get("Project") != "Gate":
        failures.append("custom property Project: %r" % doc.header.custom_vars.get("Project"))

    every_class = path[:-4] + "_every_class.dxf"
    subprocess.run([writer, "--every-class", every_class], check=True)
    every_doc = ezdxf.readfile(every_class)
    every_auditor = every_doc.audit()
    failures += ["audit of every class: %s" % e.message for e in every_auditor.errors]

    # The layout's viewport: its size, its view and its clipping polyline.
    viewports = every_doc.layout("Layout1").query("VIEWPORT")
    contours = every_doc.layout("Layout1").query("LWPOLYLINE")
    if len(viewports) != 1 or len(contours) != 1:
        failures.append("viewports %d, contours %d in the layout" % (len(viewports), len(contours)))
    else:
        vp = viewports.first
        seen = (tuple(vp.dxf.center), vp.dxf.width, vp.dxf.height, vp.dxf.view_height,
                tuple(vp.dxf.view_center_point)[:2], vp.dxf.perspective_lens_length,
                vp.dxf.clipping_boundary_handle == contours.first.dxf.handle,
                bool(vp.dxf.flags & 0x10000), bool(vp.dxf.flags & 0x4000), bool(vp.dxf.flags & 0x20000))
        if seen != ((40, 30, 0), 60, 40, 80, (5, -2.5), 35, True, True, True, False):
            failures.append("viewport: %s" % (seen,))

    # The drawing with every class inserted into a new one: every reference of the inserted entities
    # (blocks with their attributes, layers, styles, the hatches) stays valid.
    inserted = path[:-4] + "_inserted.dxf"
    subprocess.run([writer, "--inserted", inserted], check=True)
    inserted_doc = ezdxf.readfile(inserted)
    failures += ["audit of the inserted drawing: %s" % e.message for e in inserted_doc.audit().errors]
    references = inserted_doc.modelspace().query("INSERT")
    if not references or not any(ref.attribs for ref in references):
        failures.append("inserted drawing: no block reference with attributes")
    for ref in references:
        if inserted_doc.blocks.get(ref.dxf.name) is None:
            failures.append("inserted drawing: block %s missing" % ref.dxf.name)
    # The associative hatch: each loop names the inserted object it was made from, which names the
    # hatch among its reactors.
    associative = [h for h in inserted_doc.modelspace().query("HATCH") if h.dxf.associative]
    if len(associative) != 1:
        failures.append("inserted drawing: %d associative hatches" % len(associative))
    else:
        hatch = associative[0]
        sources = [handle for path in hatch.paths for handle in path.source_boundary_objects]
        kinds = sorted(inserted_doc.entitydb[h].dxftype() if h in inserted_doc.entitydb else "missing"
                       for h in sources)
        if kinds != ["CIRCLE", "LWPOLYLINE"]:
            failures.append("inserted hatch boundaries: %s" % kinds)
        for handle in sources:
            boundary = inserted_doc.entitydb.get(handle)
            if boundary is not None and hatch.dxf.handle not in boundary.get_reactors():
                failures.append("boundary %s does not name its hatch" % handle)

    # The construction lines, the filled quadrilateral, the face, the wipeout and the gradient.
    geometry_classes = path[:-4] + "_geometry_classes.dxf"
    subprocess.run([writer, "--geometry-classes", geometry_classes], check=True)
    geometry_doc = ezdxf.readfile(geometry_classes)
    failures += ["audit of the geometry classes: %s" % e.message for e in geometry_doc.audit().errors]
    model = geometry_doc.modelspace()
    found = {kind: model.query(kind).first for kind in ("RAY", "XLINE", "SOLID", "3DFACE", "WIPEOUT")}
    for kind, entity in found.items():
        if entity is None:
            failures.append("no %s in the drawing with every class" % kind)
    if found["RAY"] is not None and (tuple(found["RAY"].dxf.start), tuple(found["RAY"].dxf.unit_vector)) != (
            (1, 1, 0), (0, 1, 0)):
        failures.append("ray: %s %s" % (found["RAY"].dxf.start, found["RAY"].dxf.unit_vector))
    if found["SOLID"] is not None and (tuple(found["SOLID"].dxf.vtx3), found["SOLID"].dxf.thickness) != (
            (1, 1, 0), 0.5):
        failures.append("solid: %s" % (found["SOLID"].dxf.vtx3,))
    if found["3DFACE"] is not None and (tuple(found["3DFACE"].dxf.vtx2), found["3DFACE"].dxf.invisible) != (
            (2, 2, 2), 2):
        failures.append("face: %s %s" % (found["3DFACE"].dxf.vtx2, found["3DFACE"].dxf.invisible))
    if found["WIPEOUT"] is not None and len(found["WIPEOUT"].boundary_path) != 4:
        failures.append("wipeout boundary: %s" % (found["WIPEOUT"].boundary_path,))
    gradients = [h for h in model.query("HATCH") if h.gradient is not None]
    if len(gradients) != 1 or gradients[0].gradient.name != "CYLINDER" or gradients[0].gradient.color2 != (
            250, 200, 10):
        failures.append("gradient hatch: %s" % ([(h.gradient.name, h.gradient.color2) for h in gradients],))

    # Groups in the group dictionary, their entities and each entity's reactor; the field of
    # the multiline text in the text's extension dictionary.
    groups_fields = path[:-4] + "_groups_fields.dxf"
    subprocess.run([writer, "--groups-fields", groups_fields], check=True)
    groups_doc = ezdxf.readfile(groups_fields)
    failures += ["audit of the groups: %s" % e.message for e in groups_doc.audit().errors]
    lines = list(groups_doc.modelspace().query("LINE"))
    circle = groups_doc.modelspace().query("CIRCLE").first
    walls = groups_doc.groups.get("Walls")
    if walls is None:
        failures.append("no group Walls: %s" % [name for name, _ in groups_doc.groups])
    else:
        # The reader keeps a group's entities as a set: compared without their order.
        members = sorted(e.dxf.handle for e in walls)
        if members != sorted([lines[1].dxf.handle, lines[0].dxf.handle]) or walls.dxf.description != "the walls" \
                or walls.dxf.unnamed != 0 or walls.dxf.selectable != 1:
            failures.append("group Walls: %s %r %s %s" % (members, walls.dxf.description, walls.dxf.unnamed,
                                                          walls.dxf.selectable))
        if walls.dxf.handle not in lines[0].get_reactors():
            failures.append("the first line does not have the group as a reactor")
    unnamed = groups_doc.groups.get("*A1")
    if unnamed is None or [e.dxf.handle for e in unnamed] != [circle.dxf.handle] or unnamed.dxf.unnamed != 1 \
            or unnamed.dxf.selectable != 0:
        failures.append("unnamed group: %s" % (None if unnamed is None else [e.dxf.handle for e in unnamed],))
    mtext = groups_doc.modelspace().query("MTEXT").first
    if mtext is None or mtext.text != "Length 10" or not mtext.has_extension_dict:
        failures.append("text of the field: %r" % (None if mtext is None else mtext.text,))
    else:
        fields = mtext.get_extension_dict().get("ACAD_FIELD")
        field = None if fields is None else fields.get("TEXT")
        if field is None or field.dxftype() != "FIELD":
            failures.append("field of the text: %s" % (None if field is None else field.dxftype(),))

    failures += check_dimensions(writer, path[:-4] + "_dimensions.dxf")
    failures += check_images(writer, path[:-4] + "_images.dxf")
    failures += check_solids(writer, path[:-4] + "_solids.dxf")
    failures += check_dynamic_blocks(writer, path[:-4] + "_dynamic_blocks.dxf")
    failures += check_host_classes(writer, path[:-4] + "_host_classes.dxf")
    failures += check_tables(writer, path[:-4] + "_tables.dxf")

    for fix in auditor.fixes + every_auditor.fixes:
        print("audit fixed:", fix.message)
    for failure in failures:
        print("FAILED:", failure)
    print("checked %s: %d entities" % (path, sum(counts.values())))
    return 1 if failures else 0


# The wipeout, the multiline with its style, the mesh and the block's begin entity with its own data.
def check_host_classes(writer, path):
    subprocess.run([writer, "--host-classes", path], check=True)
    doc = ezdxf.readfile(path)
    failures = ["audit of the host classes: %s" % e.message for e in doc.audit().errors]
    model = doc.modelspace()
    wipeout = model.query("WIPEOUT").first
    if wipeout is None or len(wipeout.boundary_path) != 5:  # closed
        failures.append("wipeout: %s" % (None if wipeout is None else wipeout.boundary_path,))
    mline = model.query("MLINE").first
    if mline is None or len(mline.vertices) != 3 or mline.dxf.style_name != "Standard" \
            or mline.dxf.style_element_count != 2 or mline.dxf.scale_factor != 2:
        failures.append("multiline: %s" % (None if mline is None else (len(mline.vertices), mline.dxf.style_name),))
    elif [tuple(round(c, 6) for c in v.location) for v in mline.vertices] != [(0, 20, 0), (10, 20, 0), (10, 30, 0)]:
        failures.append("multiline vertices: %s" % [v.location for v in mline.vertices])
    style = doc.mline_styles.get("Standard")
    if style is None or [e.offset for e in style.elements] != [0.5, -0.5]:
        failures.append("multiline style: %s" % (None if style is None else [e.offset for e in style.elements],))
    mesh = model.query("MESH").first
    if mesh is None:
        failures.append("no mesh")
    else:
        data = mesh.get_data()
        if (len(data.vertices), len(data.faces), len(data.edges)) != (8, 6, 12):
            failures.append("mesh: %d vertices, %d faces, %d edges" % (
                len(data.vertices), len(data.faces), len(data.edges)))
    polyfaces = [p for p in model.query("POLYLINE") if p.is_poly_face_mesh]
    if len(polyfaces) != 1:
        failures.append("polyface meshes: %d" % len(polyfaces))
    else:
        vertices, faces = polyfaces[0].indexed_faces()
        if (len(vertices), len(list(faces))) != (5, 3):
            failures.append("polyface mesh: %d vertices" % len(vertices))
    grids = [p for p in model.query("POLYLINE") if p.is_polygon_mesh]
    if len(grids) != 1 or (grids[0].dxf.m_count, grids[0].dxf.n_count, grids[0].is_n_closed, len(grids[0].vertices)) != (
            2, 3, True, 6):
        failures.append("polygon meshes: %d" % len(grids))
    door = doc.blocks.get("DOOR")
    begin = None if door is None else door.block
    if begin is None or not begin.has_xdata("SAMPLE_APP"):
        failures.append("the block's begin entity lost its own data")
    return failures


# The dynamic block: its attribute definitions' flags, the two references (the changed one on an
# anonymous copy of the block) and the block's and the reference's data in their extension dictionaries.
ATTDEF_FLAGS = [  # tag, invisible, constant, verify, preset, lock position
    ("MARK", 0, 0, 0, 0, 0), ("HIDDEN", 1, 0, 0, 0, 0), ("MAKER", 0, 1, 0, 0, 0), ("CHECKED", 0, 0, 1, 0, 0),
    ("PRESET", 0, 0, 0, 1, 0), ("PINNED", 0, 0, 0, 0, 1), ("NOTES", 0, 0, 0, 0, 0),
]


def check_dynamic_blocks(writer, path):
    subprocess.run([writer, "--dynamic-blocks", path], check=True)
    doc = ezdxf.readfile(path)
    failures = ["audit of the dynamic blocks: %s" % e.message for e in doc.audit().errors]
    window = doc.blocks.get("WINDOW")
    if window is None:
        return failures + ["no block WINDOW"]
    attdefs = window.query("ATTDEF")
    seen = [(a.dxf.tag, int(a.is_invisible), int(a.is_const), int(a.is_verify), int(a.is_preset),
             int(a.dxf.get("lock_position", 0))) for a in attdefs]
    if seen != ATTDEF_FLAGS:
        failures.append("attribute definitions: %s" % seen)
    record = doc.block_records.get("WINDOW")
    if not record.has_extension_dict or record.get_extension_dict().get("CADHOST_DYNAMIC_BLOCK") is None:
        failures.append("the block's dynamic properties are not in its extension dictionary")
    inserts = list(doc.modelspace().query("INSERT"))
    names = [i.dxf.name for i in inserts]
    if names != ["WINDOW", "*U1"]:
        failures.append("references: %s" % names)
    elif doc.blocks.get("*U1") is None or len(doc.blocks.get("*U1")) != len(window):
        failures.append("anonymous block *U1")
    else:
        values = inserts[1].get_extension_dict().get("CADHOST_DYNAMIC_VALUES") \
            if inserts[1].has_extension_dict else None
        if values is None or values.dxftype() != "XRECORD":
            failures.append("the changed reference's values")
        if [a.dxf.text for a in inserts[0].attribs] != ["W1"]:
            failures.append("attributes of the first reference: %s" % [a.dxf.text for a in inserts[0].attribs])
    return failures


# A dimension of every kind: its type, kind and measurement, and its block with the lines, the
# arrowheads, the text and the definition points the host made for it.
DIMENSIONS = [  # dxftype, dimtype (without flags), measurement, entities of the block
    ("DIMENSION", 0, 10, {"LINE": 4, "MTEXT": 1, "POINT": 3, "SOLID": 2}),
    ("DIMENSION", 1, 5, {"LINE": 4, "MTEXT": 1, "POINT": 3, "SOLID": 2}),
    ("DIMENSION", 4, 5, {"LINE": 4, "MTEXT": 1, "POINT": 1, "SOLID": 1}),
    ("LARGE_RADIAL_DIMENSION", 9, 12, {"LINE": 4, "MTEXT": 1, "POINT": 3, "SOLID": 1}),
    ("DIMENSION", 3, 4, {"LINE": 2, "MTEXT": 1, "POINT": 2, "SOLID": 2}),
    ("DIMENSION", 2, 0.7853981633974483, {"ARC": 1, "LINE": 2, "MTEXT": 1, "POINT": 5, "SOLID": 2}),
    ("DIMENSION", 5, 1.5707963267948966, {"ARC": 1, "LINE": 2, "MTEXT": 1, "POINT": 4, "SOLID": 2}),
    ("DIMENSION", 6, 7, {"LINE": 1, "MTEXT": 1, "POINT": 2}),
    ("ARC_DIMENSION", 5, 3.141592653589793, {"ARC": 1, "LINE": 2, "MTEXT": 1, "POINT": 3, "SOLID": 2}),
]


def check_dimensions(writer, path):
    subprocess.run([writer, "--dimensions", path], check=True)
    doc = ezdxf.readfile(path)
    failures = ["audit of the dimensions: %s" % e.message for e in doc.audit().errors]
    dims = [e for e in doc.modelspace() if e.dxftype() in ("DIMENSION", "ARC_DIMENSION",
                                                            "LARGE_RADIAL_DIMENSION")]
    if len(dims) != len(DIMENSIONS):
        return failures + ["dimensions: %d, expected %d" % (len(dims), len(DIMENSIONS))]
    for dim, (dxftype, kind, measurement, parts) in zip(dims, DIMENSIONS):
        name = "%s %s" % (dim.dxftype(), dim.dxf.handle)
        seen = (dim.dxftype(), dim.dxf.dimtype & 15, round(dim.dxf.actual_measurement, 12))
        if seen != (dxftype, kind, round(measurement, 12)):
            failures.append("%s: %s" % (name, seen))
        block = dim.get_geometry_block()
        if block is None or not block.name.startswith("*D"):
            failures.append("%s: no block" % name)
            continue
        counts = collections.Counter(e.dxftype() for e in block)
        if dict(counts) != parts:
            failures.append("%s: block %s holds %s" % (name, block.name, dict(counts)))
        if any(e.dxf.layer != "Defpoints" for e in block.query("POINT")):
            failures.append("%s: definition points off Defpoints" % name)
        if dim.dxf.dimstyle != "Standard":
            failures.append("%s: style %s" % (name, dim.dxf.dimstyle))
    return failures


# An image attached and clipped: its definition, the image's size, placement, clip and display values.
def check_images(writer, path):
    subprocess.run([writer, "--images", path], check=True)
    doc = ezdxf.readfile(path)
    failures = ["audit of the images: %s" % e.message for e in doc.audit().errors]
    image = doc.modelspace().query("IMAGE").first
    if image is None:
        return failures + ["no IMAGE"]
    seen = (tuple(image.dxf.insert), tuple(image.dxf.u_pixel), tuple(image.dxf.v_pixel),
            tuple(image.dxf.image_size)[:2], image.dxf.brightness, image.dxf.fade, image.dxf.clipping,
            image.dxf.clipping_boundary_type, [tuple(v) for v in image.boundary_path])
    if seen != ((10, 20, 0), (0.2, 0, 0), (0, 0.2, 0), (200, 100), 60, 10, 1, 1,
                [(9.5, 19.5), (109.5, 79.5)]):
        failures.append("image: %s" % (seen,))
    image_def = image.image_def
    if image_def is None or not image_def.dxf.filename.endswith(".png") or tuple(
            image_def.dxf.image_size)[:2] != (200, 100):
        failures.append("image definition: %s" % (None if image_def is None else image_def.dxfattribs(),))
    reactors = doc.objects.query("IMAGEDEF_REACTOR")
    if len(reactors) != 1 or reactors.first.dxf.image_handle != image.dxf.handle:
        failures.append("image reactors: %d" % len(reactors))
    return failures


# A region, two solids and a shape: their types, the modeler data deciphered as the host's own record,
# the shape's name, place and size.
def check_solids(writer, path):
    subprocess.run([writer, "--solids", path], check=True)
    doc = ezdxf.readfile(path)
    failures = ["audit of the solids: %s" % e.message for e in doc.audit().errors]
    bodies = [e for e in doc.modelspace() if e.dxftype() in ("REGION", "3DSOLID")]
    if [e.dxftype() for e in bodies] != ["REGION", "3DSOLID", "3DSOLID"]:
        return failures + ["regions and solids: %s" % [e.dxftype() for e in bodies]]
    headers = [e.acis_data[0] if e.acis_data else None for e in bodies]
    if headers != ["cadhost-region 1", "cadhost-solid 1", "cadhost-solid 1"]:
        failures.append("modeler data: %s" % headers)
    frame = bodies[0].acis_data[1] if len(bodies[0].acis_data) > 1 else ""
    if not frame.startswith("frame "):
        failures.append("region frame: %r" % frame)
    facets = [line for line in bodies[1].acis_data if line.startswith("facet ")]
    if not facets:
        failures.append("no facets in the solid")
    shape = doc.modelspace().query("SHAPE").first
    if shape is None or (shape.dxf.name, tuple(shape.dxf.insert), shape.dxf.size, round(shape.dxf.rotation, 9)) != (
            "BOX", (30, 0, 0), 2.5, round(0.5 * 180 / 3.141592653589793, 9)):
        failures.append("shape: %s" % (None if shape is None else shape.dxfattribs(),))
    return failures


# The tables: each an ACAD_TABLE with its grid, its cells' texts and its style, and the anonymous block
# of its picture (lines of the visible edges, a text per filled cell); the styles in their dictionary.
TABLES = [  # rows, columns, string cells, lines and texts of the block
    (4, 3, ["Parts", "Name", "Count", "Weight", "Bolt M8"], 26, 9),
    (2, 2, ["Both rows", "x"], 10, 2),
]


def cell_texts(grid):
    """The cells' texts (group 1 outside the cells' values, which repeat them)."""
    texts, in_value = [], False
    for tag in grid:
        if tag.code == 300 and tag.value == "CELL_VALUE":
            in_value = True
        elif tag.code == 304:
            in_value = False
        elif tag.code == 1 and not in_value:
            texts.append(tag.value)
    return texts


def check_tables(writer, path):
    subprocess.run([writer, "--tables", path], check=True)
    doc = ezdxf.readfile(path)
    failures = ["audit of the tables: %s" % e.message for e in doc.audit().errors]
    tables = list(doc.modelspace().query("ACAD_TABLE"))
    if len(tables) != len(TABLES):
        return failures + ["tables: %d, expected %d" % (len(tables), len(TABLES))]
    styles = doc.rootdict.get("ACAD_TABLESTYLE")
    names = sorted(name for name, _ in styles.items()) if styles is not None else []
    if names != ["Narrow", "Standard"] or len(doc.objects.query("TABLESTYLE")) != 2:
        failures.append("table styles: %s" % names)
    for table, (rows, columns, texts, lines, mtexts) in zip(tables, TABLES):
        grid = table.xtags.get_subclass("AcDbTable")
        reference = table.xtags.get_subclass("AcDbBlockReference")
        got = (grid.get_first_value(91), grid.get_first_value(92), cell_texts(grid))
        if got != (rows, columns, texts):
            failures.append("table %s: %s" % (table.dxf.handle, got))
        style = doc.entitydb.get(grid.get_first_value(342))
        if style is None or style.dxftype() != "TABLESTYLE":
            failures.append("table %s: no style" % table.dxf.handle)
        block = doc.blocks.get(reference.get_first_value(2))
        if block is None or block.block_record.dxf.handle != grid.get_first_value(343):
            failures.append("table %s: no block" % table.dxf.handle)
            continue
        kinds = collections.Counter(e.dxftype() for e in block)
        if dict(kinds) != {"LINE": lines, "MTEXT": mtexts}:
            failures.append("table %s block: %s" % (table.dxf.handle, dict(kinds)))
    return failures


if __name__ == "__main__":
    sys.exit(main())
