#!/usr/bin/env python3
"""The include half of the boundary check (docs/architecture.md; the link half is cmake/KrsBoundaries.cmake).

Reads the package table (scripts/boundaries.txt) and checks every #include of every file in a package:
the header must belong to the package itself or to a package it may use (directly or through the packages
it uses). The system's code must never include a control header or a stand-in's internals. A header that
no package holds, a file outside every package in the checked folders, and a table that lets the system use
a control package are errors too. In the gate's tree (ACYCLIC_TOP_FOLDERS) no file may reach itself: a
header and its sources are one unit ("documents/CKrDocument.h" with "documents/CKrDocument.cpp"), and a
unit that includes a header of a unit that includes one of its headers, directly or through others, is
a file cycle. Prints one line per finding and exits with 1 when there is any.
"""

import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CHECKED_TOP_FOLDERS = ["core", "gate", "zwcad", "loaders", "diagnostics", "modules", "win", "platform", "host"]
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
KINDS = ("system", "public", "control", "private")
ACYCLIC_TOP_FOLDERS = ["gate", "zwcad", "loaders", "diagnostics"]


class Package:
    def __init__(self, name, kind, folders, uses, line):
        self.name, self.kind, self.folders, self.uses, self.line = name, kind, folders, uses, line


def read_table(path, findings):
    packages = {}
    with open(path, encoding="utf-8") as table:
        for number, text in enumerate(table, 1):
            text = text.split("#", 1)[0].strip()
            if not text:
                continue
            left, bar, right = text.partition("|")
            fields = left.split()
            if not bar or len(fields) < 3 or fields[1] not in KINDS:
                findings.append(f"{path}:{number}: expected '<package> <kind> <folders...> | <uses...>'")
                continue
            packages[fields[0]] = Package(fields[0], fields[1], fields[2:], right.split(), number)
    for package in packages.values():
        for used in package.uses:
            if used not in packages:
                findings.append(f"{path}:{package.line}: {package.name} uses {used}, which is no package")
            elif package.kind == "system" and packages[used].kind not in ("system", "public"):
                findings.append(f"{path}:{package.line}: the system package {package.name} may not use "
                                f"the {packages[used].kind} package {used}")
    return packages


def reachable(packages, name):
    seen, stack = {name}, [name]
    while stack:
        for used in packages[stack.pop()].uses:
            if used in packages and used not in seen:
                seen.add(used)
                stack.append(used)
    return seen


def owner_of(packages, path):
    """The package whose folder holds `path` (relative to the root), the deepest folder winning."""
    best, depth = None, -1
    for package in packages.values():
        for folder in package.folders:
            if (path == folder or path.startswith(folder + "/")) and folder.count("/") > depth:
                best, depth = package, folder.count("/")
    return best


def resolve(packages, source, spelling):
    """The file an include names: beside the including file first, then in a package folder or its parent
    (core/ holds the support library's packages, spelt "krstempl/KrsArray.h"). None when no file of the
    tree has that name; a list when several do."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), spelling))
    if os.path.isfile(os.path.join(ROOT, beside)):
        return beside
    found = set()
    for package in packages.values():
        for folder in package.folders:
            for base in (folder, os.path.dirname(folder)):
                candidate = os.path.normpath(os.path.join(base, spelling))
                if os.path.isfile(os.path.join(ROOT, candidate)):
                    found.add(candidate)
    if not found:
        return None
    return found.pop() if len(found) == 1 else sorted(found)


def source_files():
    for top in CHECKED_TOP_FOLDERS:
        for folder, _, names in os.walk(os.path.join(ROOT, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), ROOT)


def unit_of(path):
    """The unit of a file: its path without the suffix, when it lies in the gate's tree; else None."""
    if path.split("/", 1)[0] not in ACYCLIC_TOP_FOLDERS:
        return None
    return os.path.splitext(path)[0]


def file_cycles(edges):
    """One cycle (a list of units, the first again at the end) for each group of units that reach each
    other, found by Tarjan's algorithm without recursion."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    for root in sorted(edges):
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, ()))))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while work:
            unit, following = work[-1]
            advanced = False
            for target in following:
                if target not in index:
                    index[target] = low[target] = len(index)
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(edges.get(target, ())))))
                    advanced = True
                    break
                if target in on_stack:
                    low[unit] = min(low[unit], index[target])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[unit])
            if low[unit] == index[unit]:
                group = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.add(member)
                    if member == unit:
                        break
                if len(group) > 1:
                    groups.append(group)
    cycles = []
    for group in groups:
        # The shortest way from the group's first unit back to itself, breadth first.
        start = min(group)
        parent, queue = {start: None}, [start]
        for unit in queue:
            if start in edges.get(unit, ()):
                break
            for target in sorted(edges.get(unit, ())):
                if target in group and target not in parent:
                    parent[target] = unit
                    queue.append(target)
        path = [start]
        while unit is not None:
            path.insert(1, unit)
            unit = parent[unit]
        cycles.append(path[1:] + [start])
    return cycles


def check(packages, findings):
    allowed = {name: reachable(packages, name) for name in packages}
    unit_edges = {}
    for source in sorted(source_files()):
        package = owner_of(packages, source)
        if package is None:
            findings.append(f"{source}: belongs to no package of scripts/boundaries.txt")
            continue
        with open(os.path.join(ROOT, source), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quoted, spelling = match.group(1) == '"', match.group(2)
                target = resolve(packages, source, spelling)
                if target is None:
                    if quoted:
                        findings.append(f"{source}:{number}: \"{spelling}\" is in no package")
                    continue  # a standard or system header
                if isinstance(target, list):
                    findings.append(f"{source}:{number}: \"{spelling}\" could be any of {', '.join(target)}")
                    continue
                if unit_of(source) and unit_of(target) and unit_of(source) != unit_of(target):
                    unit_edges.setdefault(unit_of(source), set()).add(unit_of(target))
                holder = owner_of(packages, target)
                if holder is None:
                    findings.append(f"{source}:{number}: {target} belongs to no package")
                elif holder.name in allowed[package.name]:
                    continue
                elif package.kind == "system" and holder.kind == "control":
                    findings.append(f"{source}:{number}: system code includes the control header {target} "
                                    f"({holder.name}: tests, benchmarks, the console and the stand-ins only)")
                elif package.kind == "system" and holder.kind == "private":
                    findings.append(f"{source}:{number}: system code includes {target}, "
                                    f"an internal of a stand-in ({holder.name})")
                else:
                    findings.append(f"{source}:{number}: {package.name} may not include {target} "
                                    f"({holder.name}); it uses {' '.join(package.uses) or 'nothing'}")
    for cycle in file_cycles(unit_edges):
        findings.append("file cycle: " + " -> ".join(cycle) + " (each includes a header of the next)")


def main():
    table = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "scripts", "boundaries.txt")
    findings = []
    packages = read_table(table, findings)
    check(packages, findings)
    for finding in findings:
        print(finding, flush=True)
    if findings:
        print(f"check-boundaries: {len(findings)} crossing(s); see docs/architecture.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
