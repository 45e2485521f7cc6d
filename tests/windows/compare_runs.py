#!/usr/bin/python3
"""Compares what a conformance program wrote on the stand-in with what it wrote on Windows.

usage: compare_runs.py <stand-in directory> <windows directory>

Every file must exist in both. Result files (.txt) must be equal line for line; pictures (.bmp)
must have the same size, depth, palette or masks, and every pixel (at 1 and 4 bits each one of a
byte; only the padding that ends a row is no pixel), except in the rectangles a result
line keeps out ("keep out <picture> <left> <top> <right> <bottom>: <why>", right and bottom
exclusive), where the pixels are the system's own (glyphs of its fonts). Each difference is
printed with the file it is in; the exit code is 1 when there is any.
"""
import difflib
import os
import re
import struct
import sys


def read_bmp(path):
    """The header fields, colour table or masks, and rows (top first) of an uncompressed BMP."""
    data = open(path, 'rb').read()
    if data[:2] != b'BM' or len(data) < 54:
        raise ValueError('not a BMP file')
    offset, = struct.unpack_from('<I', data, 10)
    header_size, width, height, planes, bits, compression = struct.unpack_from('<IiiHHI', data, 14)
    rows = abs(height)
    row_bytes = (width * bits + 31) // 32 * 4
    if compression not in (0, 3) or bits not in (1, 4, 8, 16, 24, 32) or offset + row_bytes * rows > len(data):
        raise ValueError('not an uncompressed BMP file of its stated size')
    lines = [pixel_bits(data[offset + r * row_bytes:offset + (r + 1) * row_bytes], width, bits) for r in range(rows)]
    if height > 0:
        lines.reverse()
    return {'size': (width, rows), 'bits': bits, 'table': data[14 + header_size:offset], 'rows': lines}


def pixel_bits(row, width, bits):
    """The bytes of a row that hold its pixels, the padding bits of a last byte they share cleared."""
    used = (width * bits + 7) // 8
    spare = used * 8 - width * bits
    if not spare:
        return row[:used]
    return row[:used - 1] + bytes([row[used - 1] & (0xFF << spare & 0xFF)])


def pixel(row, x, bits):
    """Pixel x of a row as it is stored: its bytes at 8 bits and more, else its index."""
    if bits >= 8:
        return row[x * bits // 8:(x + 1) * bits // 8]
    shift = 8 - bits - x * bits % 8  # the first pixel in a byte is in its high bits
    return row[x * bits // 8] >> shift & ((1 << bits) - 1)


def shown(value):
    return value.hex() if isinstance(value, bytes) else '%x' % value


def kept_out_rectangles(directory):
    """The rectangles each picture keeps out of the comparison, from the result files."""
    rectangles = {}
    pattern = re.compile(r'^keep out (\S+\.bmp) (-?\d+) (-?\d+) (-?\d+) (-?\d+):')
    for name in os.listdir(directory):
        if name.endswith('.txt'):
            for line in open(os.path.join(directory, name), 'rb').read().decode(errors='replace').splitlines():
                m = pattern.match(line)
                if m:
                    rectangles.setdefault(m.group(1), []).append(tuple(int(v) for v in m.groups()[1:]))
    return rectangles


def compare_pictures(name, a, b, keep_out=()):
    problems = []
    for key in ('size', 'bits'):
        if a[key] != b[key]:
            problems.append('%s: %s %s on the stand-in, %s on Windows' % (name, key, a[key], b[key]))
    if problems:
        return problems
    if a['table'] != b['table']:
        problems.append('%s: the colour table or masks differ' % name)
    bits = a['bits']
    count, first = 0, None
    for y, (ra, rb) in enumerate(zip(a['rows'], b['rows'])):
        if ra == rb:
            continue
        for x in range(a['size'][0]):
            pa, pb = pixel(ra, x, bits), pixel(rb, x, bits)
            if pa != pb and not any(left <= x < right and top <= y < bottom for left, top, right, bottom in keep_out):
                count += 1
                if first is None:
                    first = (x, y, shown(pa), shown(pb))
    if count:
        problems.append('%s: %d pixels differ; the first at (%d, %d): %s on the stand-in, %s on Windows'
                        % ((name, count) + first))
    return problems


def compare_texts(name, a, b):
    la = open(a, 'rb').read().decode(errors='replace').splitlines()
    lb = open(b, 'rb').read().decode(errors='replace').splitlines()
    if la == lb:
        return []
    diff = difflib.unified_diff(la, lb, 'stand-in/' + name, 'windows/' + name, lineterm='', n=1)
    return ['%s differs:\n%s' % (name, '\n'.join(diff))]


def main():
    standin, windows = sys.argv[1], sys.argv[2]
    names = sorted(set(os.listdir(standin)) | set(os.listdir(windows)))
    problems = []
    keep_out = kept_out_rectangles(standin)  # the result files are compared too, so both runs name the same
    for name in names:
        a, b = os.path.join(standin, name), os.path.join(windows, name)
        if not os.path.exists(a) or not os.path.exists(b):
            problems.append('%s: written on %s only' % (name, 'the stand-in' if os.path.exists(a) else 'Windows'))
        elif name.endswith('.bmp'):
            try:
                problems += compare_pictures(name, read_bmp(a), read_bmp(b), keep_out.get(name, ()))
            except ValueError as e:
                problems.append('%s: %s' % (name, e))
        elif name.endswith('.txt'):
            problems += compare_texts(name, a, b)
        elif open(a, 'rb').read() != open(b, 'rb').read():
            problems.append('%s: the files differ' % name)
    for p in problems:
        print(p)
    print('%d files compared, %d differences' % (len(names), len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
