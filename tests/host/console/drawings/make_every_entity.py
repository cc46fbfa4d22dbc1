#!/usr/bin/env python3
"""Writes every_entity.dxf, the drawing the console's LIST scenario lists: one entity of each kind the
host models (and one it keeps as a proxy), written by the independent DXF library (python3-ezdxf), one
row of ENTITIES per kind. Run it again only when a row changes:

    make_every_entity.py tests/host/console/drawings/every_entity.dxf
"""
import sys

import ezdxf


def block(doc):
    door = doc.blocks.new("DOOR", base_point=(1, 2))
    door.add_line((0, 0), (0, 2))
    door.add_attdef("NUMBER", (0.5, 1), dxfattribs={"height": 0.25, "prompt": "Door number?"})


def reference(msp):
    ref = msp.add_blockref("DOOR", (20, 10), dxfattribs={"xscale": 2, "rotation": 90})
    ref.add_attrib("NUMBER", "D17", (20.5, 11), dxfattribs={"height": 0.25})


def hatch(msp):
    h = msp.add_hatch(color=2)
    h.set_pattern_fill("ANSI31", scale=0.5, angle=45)
    h.paths.add_polyline_path([(0, 0), (5, 0), (5, 5), (0, 5)], is_closed=True)


def image(msp):
    definition = msp.doc.add_image_def(filename="picture.png", size_in_pixel=(640, 480))
    msp.add_image(definition, insert=(50, 0), size_in_units=(6.4, 4.8))


def viewport(doc):
    layout = doc.layout("Layout1")
    layout.add_viewport(center=(200, 150), size=(300, 200), view_center_point=(10, 10), view_height=50)


# One row per kind: what it draws in model space.
ROWS = [
    ("LINE", lambda m: m.add_line((0, 0, 0), (10, 5, 0))),
    ("CIRCLE", lambda m: m.add_circle((3, 4), 2.5)),
    ("ARC", lambda m: m.add_arc((1, 1), 3, 30, 120)),
    ("ELLIPSE", lambda m: m.add_ellipse((5, 5), major_axis=(3, 0), ratio=0.5)),
    ("LWPOLYLINE", lambda m: m.add_lwpolyline([(0, 0), (4, 0), (4, 3)], close=True)),
    ("POLYLINE 2D", lambda m: m.add_polyline2d([(0, 0), (2, 1), (3, 3)])),
    ("POLYLINE 3D", lambda m: m.add_polyline3d([(0, 0, 0), (1, 2, 3)])),
    ("SPLINE", lambda m: m.add_spline([(0, 0), (1, 2), (3, 1), (5, 4)])),
    ("POINT", lambda m: m.add_point((9, 9, 9))),
    ("TEXT", lambda m: m.add_text("Plain text", dxfattribs={"height": 0.5, "insert": (1, 8)})),
    ("MTEXT", lambda m: m.add_mtext("First\\PSecond", dxfattribs={"char_height": 0.35, "insert": (8, 8),
                                                                    "width": 12})),
    ("HATCH", hatch),
    ("INSERT", reference),
    ("DIMENSION", lambda m: m.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0)).render()),
    ("SOLID", lambda m: m.add_solid([(0, 0), (1, 0), (0, 1)])),
    ("3DFACE", lambda m: m.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 0)])),
    ("RAY", lambda m: m.add_ray((1, 1, 0), (1, 0, 0))),
    ("XLINE", lambda m: m.add_xline((0, 0, 0), (0, 1, 0))),
    ("LEADER", lambda m: m.add_leader([(0, 0), (1, 1), (2, 1)])),
    ("WIPEOUT", lambda m: m.add_wipeout([(30, 0), (34, 4)])),
    ("IMAGE", image),
]


def main():
    doc = ezdxf.new("R2010")
    block(doc)
    msp = doc.modelspace()
    for _, draw in ROWS:
        draw(msp)
    viewport(doc)
    doc.saveas(sys.argv[1])


if __name__ == "__main__":
    main()
