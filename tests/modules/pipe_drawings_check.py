"""Platform entities of a type with a host class of its own, through drawing files and an independent
DXF reader (ezdxf). The console with the gate and the sample platform module adds two pipes through
the document's addObject and saves the drawing in both forms; ezdxf reads the DXF strictly, audits it
clean and finds the pipes as entities of their DXF class "OSKAPIPE" (with its CLASSES entry) holding
their filed properties. The console without the sample module opens both drawings (the pipes are
proxies there) and saves them back; the console with the sample opens the saved-back drawings and
lists the same pipes as it lists from the originals.
Usage: pipe_drawings_check.py CADHOST WORKDIR"""
import os
import shutil
import subprocess
import sys

import ezdxf

WITH_SAMPLE = ["--platform", "DIZEzovUded2013,PlatformSample.arx"]
WITHOUT_SAMPLE = ["--platform", "DIZEzovUded2013"]


def console(cadhost, work, arguments, lines):
    script = os.path.join(work, "script.scr")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    environment = dict(os.environ, KRS_PLATFORM_PRODUCT="2", KRS_TRACE="")
    result = subprocess.run([cadhost, "--script", script] + arguments, cwd=work, env=environment,
                            capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise RuntimeError("cadhost failed (%d):\n%s\n%s" % (result.returncode, result.stdout, result.stderr))
    return result.stdout


def pipes_listed(output):
    return [line.strip() for line in output.splitlines() if line.strip().startswith("Pipe (")]


def listing(cadhost, work, path):
    return pipes_listed(console(cadhost, work, WITH_SAMPLE, ["OPEN", path, "krPIPES"]))


def main():
    cadhost, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    dwg, dxf = os.path.join(work, "pipes.dwg"), os.path.join(work, "pipes.dxf")
    console(cadhost, work, WITH_SAMPLE,
            ["krPIPE", "0,0", "10,0", "0.5", "Steel", "krPIPE", "0,5", "20,5", "1.25", "Copper",
             "SAVEAS", dwg, "SAVEAS", dxf])
    failures = []

    doc = ezdxf.readfile(dxf)
    auditor = doc.audit()
    if auditor.has_errors:
        failures.append("audit errors: %s" % [str(e.message) for e in auditor.errors])
    classes = [c for c in doc.classes if c.dxf.name == "OSKAPIPE"]
    if len(classes) != 1 or classes[0].dxf.cpp_class_name != "krsDbObjectPipe":
        failures.append("no CLASSES entry OSKAPIPE of krsDbObjectPipe")
    pipes = [e for e in doc.modelspace() if e.dxftype() == "OSKAPIPE"]
    if len(pipes) != 2:
        failures.append("%d OSKAPIPE entities, expected 2" % len(pipes))
    for pipe in pipes:
        # An entity of a class the reader does not know keeps its tags by subclass.
        subclasses = [[(t.code, t.value) for t in tags] for tags in pipe.xtags.subclasses]
        markers = [tags[0][1] for tags in subclasses[1:] if tags and tags[0][0] == 100]
        if markers[-2:] != ["OSKAPIPE", "OSKAPIPE"]:
            failures.append("pipe %s: subclass markers %s" % (pipe.dxf.handle, markers))
        names = [value for code, value in subclasses[-1] if code == 301]
        if names[:5] != ["StartX", "StartY", "EndX", "EndY", "Diameter"] or "Material" not in names:
            failures.append("pipe %s: property names %s" % (pipe.dxf.handle, names))
        layers = [value for tags in subclasses for code, value in tags if code == 8]
        if layers != ["PIPES"]:
            failures.append("pipe %s on layers %s" % (pipe.dxf.handle, layers))

    originals = {path: listing(cadhost, work, path) for path in (dwg, dxf)}
    if len(originals[dwg]) != 2 or len(originals[dxf]) != 2:
        failures.append("pipes read from the originals: %s" % originals)
    for path in (dwg, dxf):
        back = os.path.join(work, "back" + os.path.splitext(path)[1])
        console(cadhost, work, WITHOUT_SAMPLE, ["OPEN", path, "SAVEAS", back])
        again = listing(cadhost, work, back)
        if again != originals[path]:
            failures.append("%s saved back without the sample: %s, expected %s" % (back, again, originals[path]))

    for failure in failures:
        print(failure)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
