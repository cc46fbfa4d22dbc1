"""Audits the drawings the console scenario "subdocuments" saved with an independent reader (ezdxf):
each reads strictly and its audit finds no errors. The drawing keeps its sample block with a line,
its new layout and the bound reference's block; the second drawing holds the copied block "Copied"
with the three model-space objects, and those objects in its model space."""
import os
import sys

import ezdxf


def audited(path, failures):
    document = ezdxf.readfile(path)
    auditor = document.audit()
    failures += ["%s: audit: %s" % (os.path.basename(path), e.message) for e in auditor.errors]
    return document


def main():
    folder = sys.argv[1]
    failures = []
    main_drawing = audited(os.path.join(folder, "main.dxf"), failures)
    target = audited(os.path.join(folder, "target.dxf"), failures)
    blocks = main_drawing.blocks
    if "SampleBlock" not in blocks or len(blocks.get("SampleBlock")) != 1:
        failures.append("main.dxf: SampleBlock with one entity missing")
    if "Part" not in blocks:
        failures.append("main.dxf: the bound block Part is missing")
    if "Sheet1" not in main_drawing.layouts.names():
        failures.append("main.dxf: layout Sheet1 missing")
    if "Copied" not in target.blocks or len(target.blocks.get("Copied")) != 3:
        failures.append("target.dxf: block Copied with three entities missing")
    if len(target.modelspace()) != 3:
        failures.append("target.dxf: %d model-space entities, expected 3" % len(target.modelspace()))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
