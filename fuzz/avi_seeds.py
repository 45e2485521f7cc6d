"""Rewrites an AVI file into the layouts no tool here writes, for the AVI fuzz seeds: without its
index (the samples are found by walking 'movi'), and with its samples in 'rec ' lists as well.

    avi_seeds.py IN.avi OUTDIR
"""
import os
import struct
import sys


def chunks(data, start, end):
    """(id, offset of the data, size) of each chunk between start and end."""
    at = start
    while at + 8 <= end:
        cid, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        yield cid, at + 8, size
        at += 8 + size + (size & 1)


def chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) & 1 else b"")


def main(source, out):
    data = open(source, "rb").read()
    name = os.path.splitext(os.path.basename(source))[0]
    parts = []
    for cid, at, size in chunks(data, 12, len(data)):
        if cid == b"idx1":
            continue
        if cid == b"LIST" and data[at:at + 4] == b"movi":
            samples = [data[a - 8:a + s + (s & 1)] for _, a, s in chunks(data, at + 4, at + size)]
            parts.append(("movi", samples))
        else:
            parts.append(("chunk", data[at - 8:at + size + (size & 1)]))

    def riff(rec):
        body = b"AVI "
        for kind, part in parts:
            if kind == "chunk":
                body += part
            elif rec:
                body += chunk(b"LIST", b"movi" + b"".join(chunk(b"LIST", b"rec " + s) for s in part))
            else:
                body += chunk(b"LIST", b"movi" + b"".join(part))
        return b"RIFF" + struct.pack("<I", len(body)) + body

    open(os.path.join(out, name + "-no-index.avi"), "wb").write(riff(False))
    open(os.path.join(out, name + "-rec-lists.avi"), "wb").write(riff(True))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
