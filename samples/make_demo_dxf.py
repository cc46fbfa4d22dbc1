"""Writes samples/demo.dxf, the sample drawing the console's pictures are checked with: a floor plan
of a room with every kind of primitive the host draws (lines, circles, arcs, wide polylines, an
ellipse, a spline, points, texts and a multiline text, solid, pattern and gradient hatches, a solid,
a 3D face, references of a block with attributes, a construction line and a ray) on layers of their
own colours and line weights. Made with ezdxf, an independent DXF library; run it again only to
change the drawing.
Usage: python3 make_demo_dxf.py [OUTPUT]"""
import sys

import ezdxf

doc = ezdxf.new("R2010")
for name, color, weight in [("Walls", 7, 50), ("Furniture", 3, 25), ("Notes", 2, 18), ("Fills", 4, 13),
                            ("Construction", 8, 9)]:
    doc.layers.add(name, color=color, lineweight=weight)
doc.styles.add("Labels", font="arial.ttf")

chair = doc.blocks.new("CHAIR", base_point=(0, 0))
chair.add_lwpolyline([(0, 0), (1.5, 0), (1.5, 1.5), (0, 1.5)], close=True, dxfattribs={"layer": "0"})
chair.add_line((0, 1.5), (1.5, 1.5), dxfattribs={"color": 0})
chair.add_attdef("SEAT", (0.2, 0.5), dxfattribs={"height": 0.3, "prompt": "Seat number?"})

msp = doc.modelspace()
# The walls: a wide closed polyline with a bay, and a door swing.
msp.add_lwpolyline([(0, 0), (20, 0, 0), (20, 12, 0.4), (0, 12)], format="xyb", close=True,
                   dxfattribs={"layer": "Walls", "const_width": 0.3})
msp.add_line((3, 0), (3, 2.5), dxfattribs={"layer": "Walls"})
msp.add_arc((3, 0), 2.5, 0, 90, dxfattribs={"layer": "Walls"})
# The furniture: a round table with chairs, a sofa as an ellipse, a lamp, a rug outline.
msp.add_circle((10, 6), 2, dxfattribs={"layer": "Furniture"})
for i, (x, y, angle) in enumerate([(7, 5.25, 0), (11.5, 3, 90), (13, 6.75, 180), (8.5, 9, 270)]):
    chair_ref = msp.add_blockref("CHAIR", (x, y), dxfattribs={"layer": "Furniture", "rotation": angle,
                                                               "color": 30 + 10 * i})
    chair_ref.add_auto_attribs({"SEAT": str(i + 1)})
msp.add_ellipse((16, 9.5), major_axis=(3, 0), ratio=0.35, dxfattribs={"layer": "Furniture"})
msp.add_point((17.5, 2), dxfattribs={"layer": "Furniture"})
msp.add_spline([(1, 9), (3, 11), (5, 9.5), (7, 11)], dxfattribs={"layer": "Furniture", "color": 6})
msp.add_solid([(16, 1), (19, 1), (16, 3), (19, 3)], dxfattribs={"layer": "Furniture", "color": 1})
msp.add_3dface([(1, 1, 0), (2, 1, 0), (2, 2, 0), (1, 2, 0)], dxfattribs={"layer": "Furniture"})
# The fills: a solid and a pattern hatch, and a gradient.
solid = msp.add_hatch(color=5, dxfattribs={"layer": "Fills"})
solid.paths.add_polyline_path([(14, 1), (15, 1), (15, 4), (14, 4)], is_closed=True)
pattern = msp.add_hatch(color=8, dxfattribs={"layer": "Fills"})
pattern.set_pattern_fill("ANSI31", scale=4)
pattern.paths.add_polyline_path([(1, 3), (5, 3), (5, 6), (1, 6)], is_closed=True)
gradient = msp.add_hatch(dxfattribs={"layer": "Fills"})
gradient.set_gradient((0, 0, 255), (255, 255, 0), rotation=30, name="LINEAR")
gradient.paths.add_polyline_path([(6, 0.5), (9, 0.5), (9, 2.5), (6, 2.5)], is_closed=True)
# The notes: a title, a note of several lines, a dimension-like construction line and ray.
msp.add_text("Living room", dxfattribs={"layer": "Notes", "height": 0.8, "style": "Labels"}).set_placement((1, 12.6))
msp.add_text("12.5 m%%178", dxfattribs={"layer": "Notes", "height": 0.4, "rotation": 90}).set_placement(
    (20.8, 4), align=ezdxf.enums.TextEntityAlignment.MIDDLE_CENTER)
msp.add_mtext("Oak floor\\Pvarnished twice\\Pin 2024", dxfattribs={"layer": "Notes", "char_height": 0.35,
                                                               "insert": (21.5, 11.5), "width": 6,
                                                               "attachment_point": 1})
msp.add_xline((0, -2), (1, 0), dxfattribs={"layer": "Construction"})
msp.add_ray((20, 12), (1, 1), dxfattribs={"layer": "Construction"})

doc.header["$INSUNITS"] = 6
doc.saveas(sys.argv[1] if len(sys.argv) > 1 else "demo.dxf")
