"""Audits the drawings the console scenario "stream_copy" saved with an independent reader (ezdxf):
each reads strictly and its audit finds no errors. Both drawings hold the red line on the layer
"Copied", the circle and the multiline text with its two paragraphs, and the scenario's temporary
folder holds no temporary drawing file of the copy."""
import glob
import os
import sys

import ezdxf


def audited(path, failures):
    document = ezdxf.readfile(path)
    auditor = document.audit()
    failures += ["%s: audit: %s" % (os.path.basename(path), e.message) for e in auditor.errors]
    return document


def check_objects(name, document, failures):
    space = document.modelspace()
    lines = space.query("LINE")
    circles = space.query("CIRCLE")
    texts = space.query("MTEXT")
    if len(lines) != 1 or len(circles) != 1 or len(texts) != 1:
        failures.append("%s: %d lines, %d circles, %d multiline texts; expected one each"
                        % (name, len(lines), len(circles), len(texts)))
        return
    line = lines[0]
    if line.dxf.layer != "Copied" or line.dxf.color != 1:
        failures.append("%s: the line is on %s in colour %d" % (name, line.dxf.layer, line.dxf.color))
    if "Copied" not in document.layers:
        failures.append("%s: the layer Copied is missing" % name)
    if abs(circles[0].dxf.radius - 4.0) > 1e-9:
        failures.append("%s: circle radius %g" % (name, circles[0].dxf.radius))
    if texts[0].text != "Copied through a stream\\PSecond line":
        failures.append("%s: multiline text %r" % (name, texts[0].text))


def main():
    folder = sys.argv[1]
    failures = []
    for name in ("source.dxf", "target.dxf"):
        check_objects(name, audited(os.path.join(folder, name), failures), failures)
    leftovers = glob.glob(os.path.join(folder, "dwg*.tmp*"))
    if leftovers:
        failures.append("temporary files left: %s" % ", ".join(os.path.basename(p) for p in leftovers))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
