"""Makes the zip archives the extraction kit's tests need that Info-ZIP zip does not make: archives
from Python's zipfile, archives with hostile member names, and damaged copies of good archives.

    unzipkit_archives.py tree OUT.zip DIR METHOD LEVEL   zipfile, seekable output
    unzipkit_archives.py stream DIR METHOD LEVEL        zipfile to stdout (data descriptors)
    unzipkit_archives.py hostile OUT.zip NAME           "ok.txt", then a member named NAME
    unzipkit_archives.py names OUT.zip NAME...          a member per NAME, holding its name (a directory,
                                                        empty, when the NAME ends in '/')
    unzipkit_archives.py symlink OUT.zip                a link "link" -> "../outside", then "link/x.txt"
    unzipkit_archives.py damage IN.zip OUT.zip MEMBER HOW
    unzipkit_archives.py bomb OUT.zip DECLARED          32 MiB of zeros, deflated, declared DECLARED bytes
    unzipkit_archives.py raw OUT.zip STREAM             "ok.txt", then "raw.bin" holding a broken deflate stream
    unzipkit_archives.py zip64 IN.zip OUT.zip           the same members, their sizes and offsets in zip64 fields
    unzipkit_archives.py overlap OUT.zip HOW            members whose data overlap: "shared", 53 entries
                                                        "m00.bin" to "m52.bin" at the one local header of
                                                        1 MiB deflated; "nested", a stored "outer.bin" whose
                                                        data holds the whole member "inner.txt"
"""
import os
import struct
import sys
import zipfile

METHODS = {"stored": zipfile.ZIP_STORED, "deflated": zipfile.ZIP_DEFLATED}


def add_tree(archive, top):
    for root, dirs, files in os.walk(top):
        dirs.sort()
        rel = os.path.relpath(root, top)
        if rel != ".":
            archive.write(root, rel + "/")
        for name in sorted(files):
            path = os.path.join(root, name)
            archive.write(path, os.path.relpath(path, top))


def central_entries(data):
    """Yields (offset of the central entry, name, offset of the local header) for every member."""
    end = data.rindex(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    at = offset
    for _ in range(count):
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, at + 28)
        name = data[at + 46 : at + 46 + name_len].decode("utf-8", "replace")
        local = struct.unpack_from("<I", data, at + 42)[0]
        yield at, name, local
        at += 46 + name_len + extra_len + comment_len


def damage(source, target, member, how):
    data = bytearray(open(source, "rb").read())
    for central, name, local in central_entries(bytes(data)):
        if name != member:
            continue
        flags = struct.unpack_from("<H", data, local + 6)[0]
        name_len, extra_len = struct.unpack_from("<HH", data, local + 26)
        start = local + 30 + name_len + extra_len
        crc, csize, usize = struct.unpack_from("<III", data, central + 16)
        if how == "flip-data":  # one byte of the member's data changes, the CRC stays
            data[start] ^= 0x55
        elif how == "wrong-crc":  # the CRC changes in both headers, the data stays
            struct.pack_into("<I", data, central + 16, crc ^ 1)
            if not flags & 8:
                struct.pack_into("<I", data, local + 14, crc ^ 1)
        elif how == "size-short":
            struct.pack_into("<I", data, central + 24, usize - 1)
        elif how == "size-long":
            struct.pack_into("<I", data, central + 24, usize + 1)
        elif how == "size-huge":
            struct.pack_into("<I", data, central + 24, 0xFFFFFFF0)
        elif how == "csize-past-end":
            struct.pack_into("<I", data, central + 20, 0xFFFFFF00)
        elif how == "csize-short":  # the deflate stream is cut off within the member
            struct.pack_into("<I", data, central + 20, csize // 2)
        elif how == "garbage-data":
            for i in range(start, start + csize):
                data[i] = (i * 151 + 7) & 0xFF
        elif how == "local-offset":
            struct.pack_into("<I", data, central + 42, len(data) - 10)
        else:
            sys.exit("unknown damage " + how)
        open(target, "wb").write(data)
        return
    sys.exit("no member " + member)


class Bits:
    """Deflate's bit order: values least significant bit first, Huffman codes most significant first."""

    def __init__(self):
        self.bits = []

    def value(self, v, n):
        self.bits += [(v >> i) & 1 for i in range(n)]
        return self

    def code(self, c, n):
        self.bits += [(c >> (n - 1 - i)) & 1 for i in range(n)]
        return self

    def align(self):
        while len(self.bits) % 8:
            self.bits.append(0)
        return self

    def bytes(self):
        self.align()
        return bytes(sum(b << i for i, b in enumerate(self.bits[k : k + 8])) for k in range(0, len(self.bits), 8))


def broken_stream(kind):
    b = Bits()
    if kind == "block-type-3":
        b.value(1, 1).value(3, 2)
    elif kind == "stored-complement":  # LEN and NLEN disagree
        b.value(1, 1).value(0, 2).align().value(5, 16).value(0, 16)
        b.bits += [0] * 40
    elif kind == "distance-before-start":  # fixed codes: length 3 at distance 1 with no output yet
        b.value(1, 1).value(1, 2).code(0b0000001, 7).code(0, 5).code(0, 7)
    elif kind == "no-end-of-block":  # fixed codes: one literal, then the data ends
        b.value(1, 1).value(1, 2).code(0x30 + ord("a"), 8)
    elif kind == "too-many-lengths":
        # 288 literal/length and 32 distance codes, more than deflate has: the code lengths would
        # run past the 286 + 30 that exist. The code length code has only symbol 18 (a run of zeros).
        b.value(1, 1).value(2, 2).value(31, 5).value(31, 5).value(15, 4)
        b.value(0, 3).value(0, 3).value(1, 3)
        for _ in range(16):
            b.value(0, 3)
        for extra in (127, 127, 33):  # 138 + 138 + 44 = 320 zero lengths
            b.code(0, 1).value(extra, 7)
        b.code(0, 1).value(0, 7)
    elif kind == "repeat-without-previous":  # code length 16 (copy the previous) comes first
        b.value(1, 1).value(2, 2).value(0, 5).value(0, 5).value(0, 4)
        b.value(1, 3).value(0, 3).value(0, 3).value(0, 3)
        b.code(0, 1).value(0, 2)
    else:
        sys.exit("unknown stream " + kind)
    return b.bytes()


def main():
    cmd = sys.argv[1]
    if cmd == "tree":
        out, top, method, level = sys.argv[2:6]
        with zipfile.ZipFile(out, "w", METHODS[method], compresslevel=int(level)) as z:
            add_tree(z, top)
    elif cmd == "stream":
        top, method, level = sys.argv[2:5]
        with zipfile.ZipFile(sys.stdout.buffer, "w", METHODS[method], compresslevel=int(level)) as z:
            add_tree(z, top)
    elif cmd == "hostile":
        out, name = sys.argv[2:4]
        with zipfile.ZipFile(out, "w") as z:
            z.writestr("ok.txt", "fine\n")
            z.writestr(zipfile.ZipInfo(name), "hostile\n")
    elif cmd == "names":
        out = sys.argv[2]
        with zipfile.ZipFile(out, "w") as z:
            for name in sys.argv[3:]:
                z.writestr(zipfile.ZipInfo(name), "" if name.endswith("/") else name)
    elif cmd == "symlink":
        out = sys.argv[2]
        with zipfile.ZipFile(out, "w") as z:
            z.writestr("ok.txt", "fine\n")
            link = zipfile.ZipInfo("link")
            link.create_system = 3
            link.external_attr = (0o120777 << 16)
            z.writestr(link, "../outside")
            z.writestr("link/x.txt", "through the link\n")
    elif cmd == "damage":
        damage(*sys.argv[2:6])
    elif cmd == "bomb":
        out, declared = sys.argv[2], int(sys.argv[3])
        with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("bomb.bin", bytes(32 << 20))
        data = bytearray(open(out, "rb").read())
        for central, name, local in central_entries(bytes(data)):
            struct.pack_into("<I", data, central + 24, declared)
            struct.pack_into("<I", data, local + 22, declared)
        open(out, "wb").write(data)
    elif cmd == "zip64":
        source, out = sys.argv[2:4]
        data = open(source, "rb").read()
        end = data.rindex(b"PK\x05\x06")
        cd_offset = struct.unpack_from("<I", data, end + 16)[0]
        central = b""
        for at, name, local in central_entries(data):
            name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, at + 28)
            csize, usize = struct.unpack_from("<II", data, at + 20)
            entry = bytearray(data[at : at + 46 + name_len + extra_len + comment_len])
            zip64 = struct.pack("<HHQQQ", 1, 24, usize, csize, local)
            struct.pack_into("<II", entry, 20, 0xFFFFFFFF, 0xFFFFFFFF)
            struct.pack_into("<I", entry, 42, 0xFFFFFFFF)
            struct.pack_into("<H", entry, 30, extra_len + len(zip64))
            head = entry[: 46 + name_len + extra_len]
            central += bytes(head) + zip64 + bytes(entry[46 + name_len + extra_len :])
        record = bytearray(data[end:])
        struct.pack_into("<II", record, 12, len(central), cd_offset)
        open(out, "wb").write(data[:cd_offset] + central + bytes(record))
    elif cmd == "raw":
        out, kind = sys.argv[2:4]
        with zipfile.ZipFile(out, "w") as z:
            z.writestr("ok.txt", "fine\n")
            z.writestr("raw.bin", b"placeholder!")
        data = bytearray(open(out, "rb").read())
        stream = broken_stream(kind)
        entries = list(central_entries(bytes(data)))
        central, name, local = entries[1]
        # The stream takes the place of the stored data; the directory moves up behind it.
        name_len, extra_len = struct.unpack_from("<HH", data, local + 26)
        start = local + 30 + name_len + extra_len
        end = data.rindex(b"PK\x05\x06")
        cd_offset = struct.unpack_from("<I", data, end + 16)[0]
        body = data[:start] + stream
        shift = len(body) - cd_offset
        tail = data[cd_offset:]
        at = central - cd_offset
        struct.pack_into("<H", tail, at + 10, 8)
        struct.pack_into("<III", tail, at + 16, 0, len(stream), 100)  # CRC, compressed size, size
        struct.pack_into("<I", tail, len(tail) - 22 + 16, cd_offset + shift)
        struct.pack_into("<H", body, local + 8, 8)
        struct.pack_into("<III", body, local + 14, 0, len(stream), 100)
        open(out, "wb").write(body + tail)
    elif cmd == "overlap":
        out, how = sys.argv[2:4]
        if how == "shared":
            with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
                z.writestr("m00.bin", bytes(1 << 20))
            data = open(out, "rb").read()
            (central, name, local), = central_entries(data)
            end = data.rindex(b"PK\x05\x06")
            entry = data[central:end]
            entries = b"".join(entry.replace(b"m00.bin", b"m%02d.bin" % i, 1) for i in range(53))
            record = bytearray(data[end:])
            struct.pack_into("<HHII", record, 8, 53, 53, len(entries), central)
            open(out, "wb").write(data[:central] + entries + bytes(record))
        elif how == "nested":
            inner = zipfile.ZipInfo("inner.txt")
            with zipfile.ZipFile(out + ".inner", "w") as z:
                z.writestr(inner, "inside\n")
            inner_data = open(out + ".inner", "rb").read()
            os.remove(out + ".inner")
            (inner_central, _, _), = central_entries(inner_data)
            inner_local = inner_data[:inner_central]
            with zipfile.ZipFile(out, "w") as z:
                z.writestr("outer.bin", inner_local)
            data = open(out, "rb").read()
            end = data.rindex(b"PK\x05\x06")
            (outer_central, _, outer_local), = central_entries(data)
            name_len, extra_len = struct.unpack_from("<HH", data, outer_local + 26)
            start = outer_local + 30 + name_len + extra_len
            entry = bytearray(inner_data[inner_central:inner_data.rindex(b"PK\x05\x06")])
            struct.pack_into("<I", entry, 42, start)
            entries = data[outer_central:end] + bytes(entry)
            record = bytearray(data[end:])
            struct.pack_into("<HHII", record, 8, 2, 2, len(entries), outer_central)
            open(out, "wb").write(data[:outer_central] + entries + bytes(record))
        else:
            sys.exit("unknown overlap " + how)
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
