"""The picture of a sample drawing's view, checked without a browser: the console opens the drawing,
zooms to its extents and writes the view with -EXPORTVIEW; the SVG is parsed as XML and its
primitives are counted by kind (the class of each element) and compared with a stored expectation.
Every element is checked for what a picture needs: colours as #rrggbb, line weights as positive
numbers, fills as a colour or none, texts with their text. With KRS_GRAPHICS_UPDATE=1 the expectation
is written from the run instead.
Usage: svg_check.py CADHOST DRAWING WORKDIR EXPECTED_JSON"""
import collections
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
COLOUR = re.compile(r"^#[0-9a-f]{6}$")
KINDS = {"polyline", "polygon", "pline", "circle", "arc", "xline", "ray", "shell", "mesh", "text"}


def fail(message):
    print("svg_check: " + message)
    sys.exit(1)


def picture(cadhost, drawing, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    script = os.path.join(work, "export.scr")
    target = os.path.join(work, "view.svg")
    with open(script, "w", encoding="utf-8") as f:
        f.write(f"ZOOM\nE\n-EXPORTVIEW\n{target}\n")
    run = subprocess.run([cadhost, "--script", script, drawing], cwd=work, capture_output=True, text=True)
    if run.returncode != 0:
        fail(f"the console failed ({run.returncode}):\n{run.stdout}{run.stderr}")
    return ET.parse(target).getroot()


def check_element(element, kind):
    where = f"{kind} element {ET.tostring(element, encoding='unicode')[:120]}"
    for attribute in ("stroke", "fill"):
        value = element.get(attribute)
        if value is not None and value != "none" and not COLOUR.match(value):
            fail(f"{where}: {attribute} {value!r} is not a colour")
    width = element.get("stroke-width")
    if width is not None and not float(width) > 0:
        fail(f"{where}: the line weight {width!r} is not positive")
    if kind == "text":
        if not (element.text or "").strip():
            fail(f"{where}: a text without its text")
        if not float(element.get("font-size")) > 0:
            fail(f"{where}: no font size")
    elif element.get("stroke") is None and element.get("fill") in (None, "none"):
        fail(f"{where}: neither drawn nor filled")


def main():
    if len(sys.argv) != 5:
        fail(__doc__)
    cadhost, drawing, work, expected_file = sys.argv[1:]
    root = picture(cadhost, drawing, work)
    if root.tag != SVG + "svg" or not root.get("width") or not root.get("viewBox"):
        fail("the picture is no SVG document of a size")
    background = root.find(SVG + "rect")
    if background is None or background.get("class") != "background" or not COLOUR.match(background.get("fill", "")):
        fail("the picture has no background")
    counts = collections.Counter()
    for element in root.iter():
        kind = element.get("class")
        if kind in KINDS:
            check_element(element, kind)
            counts[kind] += 1
    result = {"drawing": os.path.basename(drawing), "primitives": dict(sorted(counts.items()))}
    if os.environ.get("KRS_GRAPHICS_UPDATE") == "1":
        with open(expected_file, "w", encoding="utf-8") as f:
            json.dump(result, f, indent=2)
            f.write("\n")
        print(f"svg_check: wrote {expected_file}")
        return
    with open(expected_file, encoding="utf-8") as f:
        expected = json.load(f)
    if result != expected:
        fail(f"the primitives by kind differ:\n  expected {expected}\n  actual   {result}")
    print(f"svg_check: {sum(counts.values())} primitives of {len(counts)} kinds, as expected")


if __name__ == "__main__":
    main()
