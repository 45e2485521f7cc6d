# Sample BMP files and their reference decoding for the BMP tests, made with PIL.
#   make KIND WIDTH HEIGHT OUT   writes a sample picture (see KINDS)
#   flip IN OUT                  a Windows-header BMP rewritten top-down (negative height)
#   decode IN OUT                PIL's decoding as RGB bytes, top row first; prints "width height"
#   indices IN OUT               PIL's palette indices, top row first; prints "width height"
#   palette IN                   PIL's palette as "r,g,b r,g,b ..." of the file's table
import struct
import sys

from PIL import Image


def rgb(x, y):
    return ((x * 37 + y * 11) % 256, (x * 5 + y * 53 + 9) % 256, (x * 91 + y * 7 + x * y) % 256)


def sixteen(x, y):
    palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
               (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
               (255, 0, 255), (0, 255, 255), (250, 240, 230)]
    return palette[(x + 3 * y + x * y) % 16]


def two(x, y):
    return (200, 30, 60) if (x * x + y) % 3 else (20, 90, 240)


def indexed(x, y):
    return (x * 7 + y * 13) % 200 + 3


def make(kind, w, h, out):
    if kind == 'rgb24':  # 24 bits, also the source of the netpbm and ImageMagick samples
        im = Image.new('RGB', (w, h))
        im.putdata([rgb(x, y) for y in range(h) for x in range(w)])
    elif kind == 'colors16':
        im = Image.new('RGB', (w, h))
        im.putdata([sixteen(x, y) for y in range(h) for x in range(w)])
    elif kind == 'colors2':
        im = Image.new('RGB', (w, h))
        im.putdata([two(x, y) for y in range(h) for x in range(w)])
    elif kind == 'colors200':
        im = Image.new('RGB', (w, h))
        im.putdata([((i * 53) % 256, (i * 101) % 256, (i * 29 + 7) % 256)
                    for i in (indexed(x, y) for y in range(h) for x in range(w))])
    elif kind == 'p8':  # 8-bit indices with distinct colours in all 256 entries
        im = Image.new('P', (w, h))
        pal = []
        for i in range(256):
            pal += [(i * 53) % 256, (i * 101) % 256, (i * 29 + 7) % 256]
        im.putpalette(pal)
        im.putdata([indexed(x, y) for y in range(h) for x in range(w)])
    elif kind == 'bw1':
        im = Image.new('1', (w, h))
        im.putdata([255 if (x + y * y) % 3 else 0 for y in range(h) for x in range(w)])
    elif kind == 'rgba32':
        im = Image.new('RGBA', (w, h), (10, 20, 30, 255))
    else:
        raise SystemExit('unknown kind ' + kind)
    im.save(out, 'PPM' if out.endswith('.ppm') else 'BMP')


def flip(src, out):
    data = bytearray(open(src, 'rb').read())
    offbits, = struct.unpack_from('<I', data, 10)
    w, h = struct.unpack_from('<ii', data, 18)
    bits, = struct.unpack_from('<H', data, 28)
    stride = ((w * bits + 31) // 32) * 4
    rows = [data[offbits + i * stride: offbits + (i + 1) * stride] for i in range(h)]
    struct.pack_into('<i', data, 22, -h)
    data[offbits:offbits + h * stride] = b''.join(reversed(rows))
    open(out, 'wb').write(data)


def main():
    cmd = sys.argv[1]
    if cmd == 'make':
        make(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
    elif cmd == 'flip':
        flip(sys.argv[2], sys.argv[3])
    elif cmd == 'decode':
        im = Image.open(sys.argv[2])
        open(sys.argv[3], 'wb').write(im.convert('RGB').tobytes())
        print(im.size[0], im.size[1])
    elif cmd == 'indices':
        im = Image.open(sys.argv[2])
        open(sys.argv[3], 'wb').write(im.tobytes())
        print(im.size[0], im.size[1])
    elif cmd == 'palette':
        im = Image.open(sys.argv[2])
        p = im.getpalette()
        print(' '.join('%d,%d,%d' % tuple(p[i:i + 3]) for i in range(0, len(p), 3)))


main()
