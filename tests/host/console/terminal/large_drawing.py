#!/usr/bin/env python3
"""Writes a large drawing for a terminal session: a DXF drawing (the template) with COUNT lines added to
its model space, new handles from its handle seed on.

    large_drawing.py TEMPLATE.dxf OUTPUT.dxf COUNT
"""

import sys


def pairs_of(lines):
    return [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def main(template, output, count):
    lines = open(template, encoding="utf-8").read().split("\n")
    pairs = pairs_of(lines)
    seed = int(next(pairs[i + 1][1] for i, p in enumerate(pairs) if p == ("9", "$HANDSEED")), 16)
    model_space = None
    for i, (code, value) in enumerate(pairs):
        if (code, value) == ("0", "BLOCK_RECORD"):
            record = pairs[i + 1 : i + 30]
            handle = next(v for c, v in record if c == "5")
            if ("2", "*Model_Space") in record:
                model_space = handle
                break
    entities = next(i for i, p in enumerate(pairs) if p == ("2", "ENTITIES"))
    added = []
    for k in range(count):
        x = float(k % 100)
        y = float(k // 100)
        added += [("0", "LINE"), ("5", format(seed + k, "X")), ("330", model_space), ("100", "AcDbEntity"),
                  ("8", "0"), ("100", "AcDbLine"), ("10", repr(x)), ("20", repr(y)), ("30", "0.0"),
                  ("11", repr(x + 0.5)), ("21", repr(y + 0.5)), ("31", "0.0")]
    pairs = pairs[: entities + 1] + added + pairs[entities + 1 :]
    pairs = [(c, format(seed + count, "X")) if i > 0 and pairs[i - 1] == ("9", "$HANDSEED") else (c, v)
             for i, (c, v) in enumerate(pairs)]
    with open(output, "w", encoding="utf-8") as f:
        for code, value in pairs:
            f.write(f"{code:>3}\n{value}\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
