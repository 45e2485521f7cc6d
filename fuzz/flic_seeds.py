"""Writes small FLI and FLC animations for the player's fuzz seeds: no tool on the system writes
them, so they are encoded here from the file format, each chunk kind in its plain form.

    flic_seeds.py OUTDIR
"""
import os
import struct
import sys

COLOR_256, DELTA_FLC, COLOR_64, DELTA_FLI, BLACK, BYTE_RUN, COPY = 4, 7, 11, 12, 13, 15, 16


def picture(w, h, k):
    """Frame k: flat bands on the left (runs), a pattern on the right (literals); from one frame to
    the next only every third row changes, so the deltas skip rows."""
    rows = []
    for y in range(h):
        changed = k if y % 3 == k % 3 else 0
        left = bytes(((y // 2) * 17 + changed * 40) % 256 for _ in range(w // 2))
        right = bytes((x * 3 + y * 7 + changed * 11 + (x * y >> 2)) % 256 if (x + changed) % 5 else changed
                      for x in range(w // 2, w))
        rows.append(left + right)
    return rows


def palette(six_bit):
    entries = bytes(c for i in range(256) for c in (i, (i * 3) % 256, 255 - i))
    return bytes(c >> 2 for c in entries) if six_bit else entries


def chunk(kind, data):
    if len(data) % 2:
        data += b"\0"
    return struct.pack("<IH", 6 + len(data), kind) + data


def color_chunk(six_bit, skip_first=0):
    colors = palette(six_bit)
    # Two packets: a skip and part of the table, then the rest of it.
    first = 100
    data = struct.pack("<H", 2) + bytes((skip_first, first)) + colors[: 3 * first]
    data += bytes((0, 256 - first - skip_first)) + colors[3 * first: 3 * (256 - skip_first)]
    return chunk(COLOR_64 if six_bit else COLOR_256, data)


def byte_run_row(row):
    out = bytearray((0,))  # the packet count byte, which the player ignores
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 127 and row[i + run] == row[i]:
            run += 1
        if run >= 3:
            out += bytes((run, row[i]))
            i += run
        else:
            n = 1
            while i + n < len(row) and n < 127 and not (i + n + 2 < len(row) and row[i + n] == row[i + n + 1] == row[i + n + 2]):
                n += 1
            out += bytes(((256 - n) % 256,)) + row[i: i + n]
            i += n
    return bytes(out)


def byte_run(rows):
    return chunk(BYTE_RUN, b"".join(byte_run_row(r) for r in rows))


def changed_spans(old, new):
    """(start, end) of the columns that differ, joined where the gaps are short."""
    spans = []
    x = 0
    while x < len(new):
        if old[x] == new[x]:
            x += 1
            continue
        start = x
        while x < len(new) and (old[x] != new[x] or any(old[k] != new[k] for k in range(x, min(x + 3, len(new))))):
            x += 1
        spans.append((start, x))
    return spans


def delta_fli(old, new):
    rows = [y for y in range(len(new)) if old[y] != new[y]]
    if not rows:
        return chunk(DELTA_FLI, struct.pack("<HH", 0, 0))
    first, last = rows[0], rows[-1]
    data = bytearray(struct.pack("<HH", first, last - first + 1))
    for y in range(first, last + 1):
        spans = [(s, min(e, s + 127)) for s, e in changed_spans(old[y], new[y])]
        data.append(len(spans))
        column = 0
        for s, e in spans:
            data.append(s - column)
            part = new[y][s:e]
            if len(set(part)) == 1 and len(part) > 2:
                data += bytes(((256 - len(part)) % 256, part[0]))
            else:
                data += bytes((len(part),)) + part
            column = e
    return chunk(DELTA_FLI, bytes(data))


def delta_flc(old, new):
    """Rows of word packets; unchanged rows skipped with a skip word; odd widths end with a last-pixel word."""
    w = len(new[0])
    even = w - w % 2
    data = bytearray()
    lines = 0
    skipped = 0
    for y in range(len(new)):
        if old[y] == new[y]:
            skipped += 1
            continue
        if skipped:
            data += struct.pack("<H", (0x10000 - skipped) & 0xFFFF)
            skipped = 0
        if w % 2:
            data += struct.pack("<H", 0x8000 | new[y][w - 1])
        words = [new[y][x: x + 2] for x in range(0, even, 2)]
        packets = bytearray()
        count = 0
        x = 0
        while x < len(words):
            run = 1
            while x + run < len(words) and run < 127 and words[x + run] == words[x]:
                run += 1
            if run >= 2:
                packets += bytes((0, (256 - run) % 256)) + words[x]
                x += run
            else:
                n = 1
                while x + n < len(words) and n < 127 and words[x + n] != words[x + n - 1]:
                    n += 1
                packets += bytes((0, n)) + b"".join(words[x: x + n])
                x += n
            count += 1
        data += struct.pack("<H", count) + packets
        lines += 1
    return chunk(DELTA_FLC, struct.pack("<H", lines) + bytes(data))


def frame(chunks):
    body = b"".join(chunks)
    return struct.pack("<IHH8x", 16 + len(body), 0xF1FA, len(chunks)) + body


def prefix():
    return struct.pack("<IH", 16, 0xF100) + bytes(10)


def animation(flc, w, h, frames, speed):
    header = bytearray(128)
    size = 128 + sum(len(f) for f in frames)
    counted = sum(1 for f in frames if f[4:6] == b"\xfa\xf1")
    struct.pack_into("<IHHHHHHI", header, 0, size, 0xAF12 if flc else 0xAF11, counted, w, h, 8, 0, speed)
    return bytes(header) + b"".join(frames)


def main(out):
    os.makedirs(out, exist_ok=True)
    for flc in (True, False):
        for w, h in ((20, 12), (47, 35)):
            pics = [picture(w, h, k) for k in range(4)]
            delta = delta_flc if flc else delta_fli
            frames = [frame([color_chunk(not flc), byte_run(pics[0])])]
            frames += [frame([delta(pics[k - 1], pics[k])]) for k in range(1, 4)]
            frames.append(frame([delta(pics[3], pics[0])]))  # the ring frame
            kind = "flc" if flc else "fli"
            with open(os.path.join(out, "%s-%dx%d.%s" % (kind, w, h, kind)), "wb") as f:
                f.write(animation(flc, w, h, ([prefix()] if flc else []) + frames, 40 if flc else 3))
        # The other chunk kinds: a literal copy, black, a colour change that skips entries, an empty frame.
        w, h = 18, 9
        pics = [picture(w, h, k) for k in range(2)]
        frames = [frame([color_chunk(not flc, 10), chunk(COPY, b"".join(pics[0]))]), frame([chunk(BLACK, b"")]),
                  frame([color_chunk(not flc, 3), byte_run(pics[1])]), frame([])]
        kind = "flc" if flc else "fli"
        with open(os.path.join(out, "%s-chunks.%s" % (kind, kind)), "wb") as f:
            f.write(animation(flc, w, h, frames, 70 if flc else 5))


if __name__ == "__main__":
    main(sys.argv[1])
