"""Checks the platform data of a drawing the host wrote as DXF with an independent reader (ezdxf):
the named stream is an XRECORD under its name in the dictionary KRS_STREAM_DICT of the root
dictionary, with groups 300 (the name), 90 (the byte count) and the bytes in 310 chunks of 127; the
property list is the point's extended data of KrsXdata5, with 1071 (the byte count) and the bytes in
1004 chunks of 127; both hold the bytes the writer printed, and both names are registered
applications."""
import subprocess
import sys

import ezdxf


def chunk_failures(what, tags, count_code, chunk_code, expected):
    failures = []
    counts = [t.value for t in tags if t.code == count_code]
    chunks = [t.value for t in tags if t.code == chunk_code]
    if counts != [len(expected)]:
        failures.append("%s: count groups %s, expected [%d]" % (what, counts, len(expected)))
    sizes = [len(c) for c in chunks]
    want = [127] * (len(expected) // 127) + ([len(expected) % 127] if len(expected) % 127 else [])
    if sizes != want:
        failures.append("%s: chunk sizes %s, expected %s" % (what, sizes, want))
    if b"".join(chunks) != expected:
        failures.append("%s: the bytes differ" % what)
    return failures


def main():
    writer, path = sys.argv[1], sys.argv[2]
    printed = subprocess.run([writer, path], check=True, capture_output=True, text=True).stdout.split()
    stream_bytes, property_bytes = bytes.fromhex(printed[0]), bytes.fromhex(printed[1])
    doc = ezdxf.readfile(path)
    failures = []

    streams = doc.rootdict.get("KRS_STREAM_DICT")
    record = streams.get("KRS_SAMPLE_STREAM") if streams is not None else None
    if record is None or record.dxftype() != "XRECORD":
        failures.append("no XRECORD KRS_SAMPLE_STREAM in KRS_STREAM_DICT")
    else:
        tags = list(record.tags)
        if not tags or tags[0].code != 300 or tags[0].value != "KRS_SAMPLE_STREAM":
            failures.append("stream name group: %s" % (tags[:1],))
        failures += chunk_failures("stream", tags, 90, 310, stream_bytes)

    point = doc.modelspace().query("POINT").first
    if point is None or not point.has_xdata("KrsXdata5"):
        failures.append("no extended data of KrsXdata5 on the point")
    else:
        failures += chunk_failures("properties", point.get_xdata("KrsXdata5"), 1071, 1004, property_bytes)

    for name in ("KrsXdata5", "KRS_SAMPLE_STREAM"):
        if name not in doc.appids:
            failures.append("application %s not registered" % name)

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
