"""compare_runs.py on pairs of runs made here: every pixel of a row counts, whatever its depth, and
only the row's padding and the rectangles a result line keeps out are left out."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

COMPARE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'compare_runs.py')


def bmp(width, height, bits, rows, padding=0):
    """A BMP file of rows of pixel values (top row first), stored bottom-up; each row's bits past its
    last pixel, up to the next 4 bytes, are filled with `padding` (0 or 1 bits)."""
    colours = 1 << bits if bits <= 8 else 0
    table = b''.join(struct.pack('<BBBB', i * 37 % 256, i * 91 % 256, i * 13 % 256, 0) for i in range(colours))
    row_bytes = (width * bits + 31) // 32 * 4
    image = b''
    for row in reversed(rows):
        if bits >= 8:
            data = b''.join(value.to_bytes(bits // 8, 'little') for value in row)
            data += bytes([0xFF if padding else 0]) * (row_bytes - len(data))
        else:
            number = 0
            for value in row:
                number = number << bits | value
            spare = row_bytes * 8 - width * bits
            number = number << spare | ((1 << spare) - 1 if padding else 0)
            data = number.to_bytes(row_bytes, 'big')
        image += data
    offset = 14 + 40 + len(table)
    header = b'BM' + struct.pack('<IHHI', offset + len(image), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(image), 2835, 2835, colours, 0)
    return header + info + table + image


class CompareRuns(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.runs = []
        for side in ('stand-in', 'windows'):
            os.mkdir(os.path.join(self.dir.name, side))
            self.runs.append(os.path.join(self.dir.name, side))

    def write(self, side, name, data):
        with open(os.path.join(self.runs[side], name), 'wb') as f:
            f.write(data)

    def compare(self, a, b, results=''):
        """Compares a run holding picture a with one holding b; gives the exit code and output."""
        for side, picture in enumerate((a, b)):
            self.write(side, 'p-x.bmp', picture)
            self.write(side, 'p.txt', results.encode())
        done = subprocess.run([sys.executable, COMPARE] + self.runs, capture_output=True, text=True, timeout=60)
        return done.returncode, done.stdout

    def test_every_pixel_of_a_row_counts_at_every_depth(self):
        # (width, bits, pixel that differs, its two values): the last pixel of rows ending inside a
        # byte, a pixel in the middle of a byte, and the last pixel of whole-byte rows.
        cases = [(13, 1, 12, 0, 1), (13, 1, 5, 1, 0), (7, 4, 6, 3, 12), (7, 4, 3, 0, 15), (5, 8, 4, 7, 200),
                 (3, 24, 2, 0x102030, 0x102031), (3, 16, 2, 0x7C00, 0x7C01), (3, 32, 2, 0x00FF00, 0x01FF00)]
        for width, bits, x, value, other in cases:
            with self.subTest(width=width, bits=bits, x=x):
                a = [[(i + r) % 2 for i in range(width)] for r in range(3)]
                b = [row[:] for row in a]
                a[1][x], b[1][x] = value, other
                code, out = self.compare(bmp(width, 3, bits, a), bmp(width, 3, bits, b))
                self.assertEqual(code, 1, out)
                self.assertIn('p-x.bmp: 1 pixels differ; the first at (%d, 1)' % x, out)

    def test_the_padding_of_a_row_is_no_pixel(self):
        for width, bits in ((13, 1), (7, 4), (5, 8), (3, 24), (3, 16)):
            with self.subTest(width=width, bits=bits):
                rows = [[(i * 3 + r) % 2 for i in range(width)] for r in range(2)]
                code, out = self.compare(bmp(width, 2, bits, rows), bmp(width, 2, bits, rows, padding=1))
                self.assertEqual(code, 0, out)

    def test_only_the_rectangle_kept_out_is_left_out(self):
        a = [[0x405060] * 6 for _ in range(4)]
        b = [row[:] for row in a]
        b[1][2] = b[2][4] = 0x405061  # inside the rectangle (2, 1) - (5, 3), right and bottom exclusive
        results = 'keep out p-x.bmp 2 1 5 3: glyphs\n'
        self.assertEqual(self.compare(bmp(6, 4, 24, a), bmp(6, 4, 24, b), results)[0], 0)
        b[3][4] = b[1][5] = 0x405061  # past its bottom and its right
        code, out = self.compare(bmp(6, 4, 24, a), bmp(6, 4, 24, b), results)
        self.assertEqual(code, 1, out)
        self.assertIn('p-x.bmp: 2 pixels differ; the first at (5, 1): 605040 on the stand-in, 615040 on Windows', out)

    def test_a_kept_out_rectangle_covers_sub_byte_pixels_one_by_one(self):
        a = [[0] * 13 for _ in range(2)]
        b = [row[:] for row in a]
        b[0][11] = b[0][12] = 1
        code, out = self.compare(bmp(13, 2, 1, a), bmp(13, 2, 1, b), 'keep out p-x.bmp 12 0 13 2: glyphs\n')
        self.assertEqual(code, 1, out)
        self.assertIn('p-x.bmp: 1 pixels differ; the first at (11, 0): 0 on the stand-in, 1 on Windows', out)


if __name__ == '__main__':
    unittest.main()
