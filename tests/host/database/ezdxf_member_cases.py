"""Drawing cases for the members the host models for other programs' drawings (transparency, page
setup, viewport status, MText background, line spacing and columns, text style big font, MINSERT):
added to the comparison drawings of ezdxf_lossless.py and written as the console scenario's drawing."""
import sys


def add_member_cases(doc, release):
    """An R2018 MText with static columns (its embedded object repeats the location, direction and
    sizes), and an entity of each transparency form."""
    msp = doc.modelspace()
    if release >= "R2018":
        msp.add_mtext_static_columns(["Column one", "Column two"], width=5, gutter_width=1, height=10,
                                     dxfattribs={"insert": (60, 20), "char_height": 0.5,
                                                 "text_direction": (0, 1, 0)})
    if release >= "R2004":
        by_block = msp.add_line((60, 0), (61, 1))
        by_block.dxf.transparency = 0x01000000


def member_drawing(path):
    """The console scenario's drawing: a layer with a transparency, a style with a big font and
    generation flags, an MText with a background and line spacing, static columns, a MINSERT, a page
    setup and a viewport with a render mode (the library writes no frozen-layer groups: the unit tests
    cover those)."""
    import ezdxf
    doc = ezdxf.new("R2018", setup=False)
    msp = doc.modelspace()
    glass = doc.layers.add("Glass", color=4)
    glass.transparency = 0.25
    doc.layers.add("Frozen")
    asian = doc.styles.add("Asian", font="txt.shx")
    asian.dxf.bigfont = "bigfont.shx"
    asian.dxf.generation_flags = 2
    line = msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "Glass"})
    line.transparency = 0.5
    note = msp.add_mtext("Note\\Pwith background", dxfattribs={"insert": (0, 10), "char_height": 0.5,
                                                               "width": 8, "line_spacing_style": 2,
                                                               "line_spacing_factor": 1.5})
    note.set_bg_color(3, scale=2)
    add_member_cases(doc, "R2018")
    tile = doc.blocks.new("TILE")
    tile.add_circle((0, 0), 0.5)
    grid = msp.add_blockref("TILE", (20, 0))
    grid.grid(size=(2, 3), spacing=(1.5, 2))
    layout = doc.layout("Layout1")
    layout.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm", device="DWG To PDF.pc3")
    viewport = layout.add_viewport(center=(200, 150), size=(300, 200), view_center_point=(10, 10),
                                   view_height=50)
    viewport.frozen_layers = ["Frozen"]
    viewport.dxf.render_mode = 2
    doc.saveas(path)


if __name__ == "__main__":
    member_drawing(sys.argv[1])
