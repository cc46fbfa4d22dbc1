"""Writes samples/text_styles.dxf, the drawing of the style snapshots' scenario: text styles of a
TrueType face, of shape fonts (one the console finds, one it does not), with width factors, an
obliquing angle and the backward, upside-down and vertical flags; a dimension style with arrowheads
and two of the host's child styles; a few linetypes. Made with ezdxf, an independent DXF library;
run it again only to change the drawing.
Usage: python3 make_text_styles_dxf.py [OUTPUT]"""
import math
import sys

import ezdxf

doc = ezdxf.new("R2010")
doc.styles.add("Notes", font="arial.ttf").dxf.width = 0.8
doc.styles.get("Notes").dxf.height = 2.5
slanted = doc.styles.add("Slanted", font="romans.shx")
slanted.dxf.width = 0.7
slanted.dxf.oblique = 15
mirror = doc.styles.add("Mirror", font="missing_font.shx")
mirror.dxf.generation_flags = 2 | 4
mirror.dxf.height = 3.0
tower = doc.styles.add("Tower", font="txt")
tower.dxf.flags = 4
tower.dxf.height = 1.8

for name, pattern in [("DASHED", [0.75, 0.5, -0.25]), ("CENTER", [2.0, 1.25, -0.25, 0.25, -0.25]),
                      ("HIDDEN", [0.375, 0.25, -0.125])]:
    doc.linetypes.add(name, pattern, description=name.capitalize())

iso = doc.dimstyles.new("ISO-25")
iso.dxf.dimtxt = 2.5
iso.dxf.dimasz = 2.5
iso.dxf.dimdec = 2
iso.dxf.dimzin = 8
iso.dxf.dimdsep = ord(",")
iso.dxf.dimtxsty = "Notes"
doc.blocks.new("DOOR").add_line((0, 0), (1, 0))
iso.set_arrows(blk1="DOT", blk2="ARCHTICK", ldrblk="DOOR")
radial = doc.dimstyles.new("ISO-25$4")
radial.dxf.dimtxt = 3.5
radial.dxf.dimdec = 1
radial.set_arrows(blk1="OPEN30", blk2="OPEN30")
linear = doc.dimstyles.new("ISO-25$0")
linear.dxf.dimtxt = 2.0
linear.dxf.dimdec = 3
linear.dxf.dimzin = 4
doc.header["$DIMSTYLE"] = "ISO-25"

msp = doc.modelspace()
msp.add_text("Wall", dxfattribs={"style": "Notes", "height": 2.5, "insert": (0, 0)})
msp.add_line((0, -2), (10, -2), dxfattribs={"linetype": "DASHED"})

doc.saveas(sys.argv[1] if len(sys.argv) > 1 else "text_styles.dxf")
