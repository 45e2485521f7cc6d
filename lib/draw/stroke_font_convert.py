#!/usr/bin/env python3
"""Makes stroke_font_data.cpp, the two stroke fonts, from the Hershey fonts in James Hurt's format.

    python3 stroke_font_convert.py /usr/share/hershey-fonts > stroke_font_data.cpp

The .jhf files come with Debian's hershey-fonts-data package (see NOTICE beside this script).
Font 1's standard set and font 2 are the simplex roman font (futural.jhf); the alternate set holds
the simplex Greek letters (greeks.jhf) at the Latin letters that sound alike, and mathematical
signs (mathlow.jhf) at the punctuation and digits. Codes the fonts leave blank share one blank
glyph at offset 0.
"""
import os
import sys

PEN_UP = -64
BLANK = (-8, 8, [])

# Drawn codes of the alternate set; every other code there is blank.
ALTERNATE_CODES = "#$%&()*+./012345678<=>?@ABCDEFGHIJKLMNOPRSTUWXYZ[]abcdefghijklmnoprstuwxyz{}"
# greeks.jhf holds the Greek alphabet in its own order at A-X and a-x; the letter of each Greek
# letter's Latin look-alike or sound-alike.
GREEK_ORDER = "ABGDEZHJIKLMNXOPRSTUFCYW"  # alpha beta gamma ... phi chi psi omega
# Blank in the standard set: space, backslash and underscore.
STANDARD_BLANK = " \\_"


def parse_jhf(path):
    """Glyphs in file order as (left, right, points); a point is (x, y) or None for a pen-up."""
    records, current = [], None
    with open(path, encoding="ascii") as f:
        for line in f.read().split("\n"):
            if current is None:
                if not line.strip():
                    continue
                current = line
            else:
                current += line  # long glyphs continue on the next line
            count = int(current[5:8])
            if len(current) >= 8 + 2 * count:
                records.append(current[: 8 + 2 * count])
                current = None
    glyphs = []
    for record in records:
        count, body = int(record[5:8]), record[8:]
        points = []
        for k in range(1, count):
            a, b = body[2 * k], body[2 * k + 1]
            points.append(None if a == " " and b == "R" else (ord(a) - ord("R"), ord(b) - ord("R")))
        glyphs.append((ord(body[0]) - ord("R"), ord(body[1]) - ord("R"), points))
    return glyphs


def by_code(glyphs):
    """The 96 glyphs of a font in ASCII order, codes 32 to 127."""
    assert len(glyphs) == 96
    return {32 + i: g for i, g in enumerate(glyphs)}


def record_bytes(glyph):
    left, right, points = glyph
    out = [left, right, len(points)]
    for p in points:
        out += [PEN_UP, 0] if p is None else list(p)
    assert all(-128 <= v <= 127 for v in out) and len(points) <= 127
    return out


class Font:
    def __init__(self, entries):
        self.data = record_bytes(BLANK)
        self.offsets = [0] * entries
        self.comments = {0: "blank"}

    def add(self, entry, glyph, comment):
        if glyph is None:
            return
        self.comments[len(self.data)] = comment
        self.offsets[entry] = len(self.data)
        self.data += record_bytes(glyph)


def name(code):
    return {92: "backslash", 127: "code 127"}.get(code, repr(chr(code)))


def make_fonts(folder):
    roman = by_code(parse_jhf(os.path.join(folder, "futural.jhf")))
    greek = by_code(parse_jhf(os.path.join(folder, "greeks.jhf")))
    signs = by_code(parse_jhf(os.path.join(folder, "mathlow.jhf")))

    def standard(code):
        return None if chr(code) in STANDARD_BLANK else roman[code]

    def alternate(code):
        c = chr(code)
        if c not in ALTERNATE_CODES:
            return None
        if c.isalpha():
            base = ord("A") if c.isupper() else ord("a")
            return greek[base + GREEK_ORDER.index(c.upper())]
        return signs[code]

    font1, font2 = Font(224), Font(127)
    for code in range(32, 128):
        font1.add(code, standard(code), name(code))
    for code in range(32, 128):
        font1.add(code + 96, alternate(code), "alternate " + name(code))
    for code in range(32, 127):
        font2.add(code, standard(code), name(code))
    widths = []
    for entry in range(32, 224):
        offset = font1.offsets[entry]
        widths.append(font1.data[offset : offset + 2])
    return font1, font2, widths


def emit_bytes(out, font, array):
    out.append(f"const signed char {array}[{len(font.data)}] = {{")
    starts = sorted(font.comments)
    for i, start in enumerate(starts):
        end = starts[i + 1] if i + 1 < len(starts) else len(font.data)
        values = [str(v) for v in font.data[start:end]]
        out.append("    " + ", ".join(values[:3]) + f",  // {font.comments[start]}: left, right, points")
        for k in range(3, len(values), 24):  # twelve points a line
            out.append("        " + ", ".join(values[k : k + 24]) + ",")
    out.append("};")


def emit_offsets(out, font, array):
    out.append(f"const uint32_t {array}[{len(font.offsets)}] = {{")
    for i in range(0, len(font.offsets), 12):
        out.append("    " + ", ".join(str(v) for v in font.offsets[i : i + 12]) + ",")
    out.append("};")


def main():
    font1, font2, widths = make_fonts(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/hershey-fonts")
    out = [
        "// The two stroke fonts. Made by stroke_font_convert.py from the Hershey fonts; see NOTICE.",
        "// Do not edit: change the script and run it again.",
        '#include "stroke_font.h"',
        "",
        "namespace kt {",
        "namespace {",
        "",
    ]
    emit_bytes(out, font1, "kFont1Glyphs")
    emit_offsets(out, font1, "kFont1Offsets")
    emit_bytes(out, font2, "kFont2Glyphs")
    emit_offsets(out, font2, "kFont2Offsets")
    out += ["", "}  // namespace", ""]
    out.append("const signed char stroke_font1_widths[192][2] = {")
    for i in range(0, len(widths), 8):
        out.append("    " + " ".join(f"{{{w[0]}, {w[1]}}}," for w in widths[i : i + 8]))
    out.append("};")
    out += [
        "",
        "const StrokeFont stroke_font1 = {kFont1Glyphs, sizeof kFont1Glyphs, kFont1Offsets, 224};",
        "const StrokeFont stroke_font2 = {kFont2Glyphs, sizeof kFont2Glyphs, kFont2Offsets, 127};",
        "",
        "}  // namespace kt",
    ]
    print("\n".join(out))


if __name__ == "__main__":
    main()
