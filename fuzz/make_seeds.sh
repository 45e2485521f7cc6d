#!/usr/bin/env bash
# Makes the fuzz targets' seed corpora, one directory per reader under OUTDIR, from outside tools
# (ImageMagick, netpbm, libjpeg-turbo's cjpeg, ffmpeg, Info-ZIP zip, bsdtar, Python's zipfile) and
# from the library's own writers (SEED_WRITER: the fuzz build's seed_writer). Every seed is small, so
# that the fuzzer's inputs stay small and each runs in milliseconds.
#   fuzz/make_seeds.sh OUTDIR SEED_WRITER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=$1
seed_writer=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
python=/usr/bin/python3

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for reader in bmp pcx jpeg flic avi clipboard unzip uninstall palette; do mkdir -p "$out/$reader"; done

# A tool that is missing or refuses an option loses its seeds only; the rest are still made.
try() { "$@" 2>/dev/null || echo "make_seeds: skipped: $*" >&2; }

# The pictures: colours blended over the whole picture, a 16-colour and a 2-colour one, in sizes
# that fit the targets' 40x30 buffers, one that does not and one of a single pixel.
convert -size 23x17 xc: -sparse-color barycentric '0,0 red 22,0 lime 0,16 blue 22,16 yellow' rgb.ppm
convert -size 45x33 xc: -sparse-color barycentric '0,0 white 44,0 purple 0,32 teal 44,32 orange' big.ppm
convert -size 1x1 xc:'#3a7bd5' one.ppm
pnmquant 16 rgb.ppm > colors16.ppm 2>/dev/null
pnmquant 2 rgb.ppm > colors2.ppm 2>/dev/null

# BMP: every bit count, both info headers, the newer header sizes, bit fields, run-length
# compression (refused) and rows stored from the top.
for bits in 1 4 8 24; do
  src=rgb.ppm
  case $bits in 1) src=colors2.ppm ;; 4) src=colors16.ppm ;; 8) src=colors16.ppm ;; esac
  try ppmtobmp -bpp=$bits -windows "$src" > "$out/bmp/netpbm-$bits.bmp"
  try ppmtobmp -bpp=$bits -os2 "$src" > "$out/bmp/netpbm-os2-$bits.bmp"
done
try convert big.ppm -colors 200 -type Palette BMP3:"$out/bmp/magick-palette-big.bmp"
try convert one.ppm BMP3:"$out/bmp/magick-one.bmp"
try convert rgb.ppm -colors 40 -type Palette -compress RLE BMP3:"$out/bmp/magick-rle8.bmp"
try convert rgb.ppm BMP:"$out/bmp/magick-v5-24.bmp"
try convert rgb.ppm -define bmp:subtype=RGB565 BMP:"$out/bmp/magick-565.bmp"
try convert rgb.ppm -define bmp:subtype=ARGB8888 BMP:"$out/bmp/magick-argb.bmp"
try "$python" "$root/tests/files/bmp_samples.py" flip "$out/bmp/netpbm-8.bmp" "$out/bmp/topdown-8.bmp"
try "$python" "$root/tests/files/bmp_samples.py" flip "$out/bmp/netpbm-24.bmp" "$out/bmp/topdown-24.bmp"

# PCX: one plane of 8 bits with the palette trailer, three planes, four planes of 16 colours,
# packed pixels of 1, 2 and 4 bits, a window that does not start at 0.
try ppmtopcx -8bit colors16.ppm > "$out/pcx/netpbm-8bit.pcx"
try ppmtopcx -24bit rgb.ppm > "$out/pcx/netpbm-24bit.pcx"
try ppmtopcx -planes=4 colors16.ppm > "$out/pcx/netpbm-4planes.pcx"
try ppmtopcx -packed colors16.ppm > "$out/pcx/netpbm-packed4.pcx"
try ppmtopcx -packed colors2.ppm > "$out/pcx/netpbm-packed1.pcx"
try ppmtopcx -8bit -xpos=5 -ypos=3 big.ppm > "$out/pcx/netpbm-8bit-big.pcx"
try convert rgb.ppm -colors 100 -type Palette PCX:"$out/pcx/magick-palette.pcx"
try convert rgb.ppm PCX:"$out/pcx/magick-rgb.pcx"
try convert one.ppm -type Palette PCX:"$out/pcx/magick-one.pcx"
try convert colors2.ppm -monochrome PCX:"$out/pcx/magick-mono.pcx"

# JPEG: baseline with each sampling, grey, restart intervals, optimised tables and odd sizes;
# progressive and arithmetic-coded files for the refusals.
for sample in 1x1 2x1 2x2 1x2 4x1; do try cjpeg -baseline -quality 75 -sample $sample rgb.ppm > "$out/jpeg/cjpeg-$sample.jpg"; done
try cjpeg -grayscale -quality 90 rgb.ppm > "$out/jpeg/cjpeg-gray.jpg"
try cjpeg -restart 1 -sample 2x2 rgb.ppm > "$out/jpeg/cjpeg-restart.jpg"
try cjpeg -restart 1B -optimize -quality 30 rgb.ppm > "$out/jpeg/cjpeg-restart-optimized.jpg"
try cjpeg -quality 50 -sample 2x2 big.ppm > "$out/jpeg/cjpeg-big.jpg"
try cjpeg -quality 95 one.ppm > "$out/jpeg/cjpeg-one.jpg"
try cjpeg -quality 100 -sample 1x1 big.ppm > "$out/jpeg/cjpeg-quality100.jpg"
try cjpeg -progressive rgb.ppm > "$out/jpeg/cjpeg-progressive.jpg"
try cjpeg -arithmetic rgb.ppm > "$out/jpeg/cjpeg-arithmetic.jpg"
try convert rgb.ppm -quality 60 -sampling-factor 2x1 JPEG:"$out/jpeg/magick-422.jpg"

# FLI and FLC: every chunk kind, frames larger than the buffer, prefix and ring frames.
"$python" "$here/flic_seeds.py" "$out/flic"

# AVI: uncompressed video of each pixel format ffmpeg writes, with its headers, index and junk
# chunks; a Cinepak one, which the AVI library here cannot decompress; one with sound alone.
for fmt in bgr24 pal8 rgb555le bgra gray; do
  try ffmpeg -v error -f lavfi -i "testsrc=size=16x12:rate=5" -frames:v 3 -c:v rawvideo -pix_fmt $fmt -y "$out/avi/ffmpeg-$fmt.avi"
done
try ffmpeg -v error -f lavfi -i "testsrc=size=44x32:rate=5" -frames:v 2 -c:v rawvideo -pix_fmt bgr24 -y "$out/avi/ffmpeg-big.avi"
try ffmpeg -v error -f lavfi -i "testsrc=size=16x12:rate=5" -frames:v 2 -c:v cinepak -y "$out/avi/ffmpeg-cinepak.avi"
try ffmpeg -v error -f lavfi -i "sine=duration=0.1" -c:a pcm_u8 -y "$out/avi/ffmpeg-sound.avi"

# Clipboard DIBs: BMP files without their 14-byte file header, as other programs put them there.
for bmp in netpbm-8 netpbm-24 netpbm-1 magick-v5-24 magick-565 magick-argb topdown-8; do
  [ -s "$out/bmp/$bmp.bmp" ] && tail -c +15 "$out/bmp/$bmp.bmp" > "$out/clipboard/$bmp.dib"
done

# Zip archives: stored and deflated members in directories (fixed and dynamic Huffman codes, and
# stored blocks), data descriptors, zip64 records, a comment, bytes after the end record, damaged
# sizes and data, and the members the kit refuses (a name leaving the destination, a link).
mkdir -p tree/docs/sub
printf 'Read me first.\r\n' > tree/readme.txt
printf 'x%.0s' $(seq 1 300) > tree/docs/long.txt
printf '' > tree/docs/sub/empty.txt
cp colors2.ppm tree/docs/picture.ppm
seq 1 400 > numbers.txt
(cd tree && try zip -q -r -0 "$out/unzip/zip-stored.zip" . && try zip -q -r -9 "$out/unzip/zip-deflated.zip" . &&
  try zip -q -r -fd "$out/unzip/zip-descriptors.zip" readme.txt docs/long.txt &&
  try zip -q -r -fz "$out/unzip/zip-zip64.zip" readme.txt docs)
(cd tree && echo "distribution" | try zip -q -z "$out/unzip/zip-comment.zip" readme.txt)
# bsdtar pads its archives with zeros to a whole block, and names the members of "." "./...".
(cd tree && bsdtar --format zip -cf - . 2>/dev/null > "$out/unzip/bsdtar-dot.zip" ||
  echo "make_seeds: skipped: bsdtar" >&2)
try zip -q -9 "$out/unzip/zip-dynamic.zip" numbers.txt
archives="$root/tests/platform/unzipkit_archives.py"
try "$python" "$archives" tree "$out/unzip/python-deflated.zip" tree deflated 6
try "$python" "$archives" tree "$out/unzip/python-stored-blocks.zip" tree deflated 0
try "$python" "$archives" zip64 "$out/unzip/zip-stored.zip" "$out/unzip/python-zip64-fields.zip"
try "$python" "$archives" hostile "$out/unzip/python-hostile.zip" "../outside.txt"
try "$python" "$archives" symlink "$out/unzip/python-symlink.zip"
# Written to a pipe, which cannot seek back: every member's sizes follow its data.
"$python" "$archives" stream tree deflated 6 2>/dev/null | cat > "$out/unzip/python-stream.zip"
for how in size-short size-long csize-short flip-data; do
  try "$python" "$archives" damage "$out/unzip/zip-deflated.zip" "$out/unzip/damaged-$how.zip" docs/long.txt $how
done

# UnInstall.log as the setup program writes it: comment lines, files by drive and rooted, an
# example archive's directory, a line without its end.
printf ';\r\n; UnInstall.log\r\n;\r\nC:\\KTW60\\KTW.exe\r\nC:\\WINDOWS\\SYSTEM32\\KTW32.DLL\r\nC:\\KTW60\\Examples\\C\\*.*\r\n\\KTW60\\readme.txt' \
  > "$out/uninstall/setup-log.txt"
printf 'C:\\a\nZ:\\b\n\n;c\r\n\\\r\n' > "$out/uninstall/short-lines.txt"

# The palette utilities take 256-colour BMP and PCX files; a 24-bit BMP and a 16-colour PCX for
# their refusals, and a picture no wider than nothing, for which no buffer can be made.
cp "$out/bmp/netpbm-8.bmp" "$out/pcx/netpbm-8bit.pcx" "$out/pcx/magick-palette.pcx" "$out/bmp/netpbm-24.bmp" \
  "$out/pcx/netpbm-4planes.pcx" "$out/palette/" 2>/dev/null || true
try convert rgb.ppm -colors 256 -type Palette BMP3:"$out/palette/magick-256.bmp"
"$python" -c 'import sys; d = bytearray(open(sys.argv[1], "rb").read()); d[18:22] = bytes(4); open(sys.argv[2], "wb").write(d)' \
  "$out/bmp/netpbm-8.bmp" "$out/palette/zero-width.bmp"

# The library's own writers: BMP and PCX of every kind, recorded AVI files, clipboard DIBs.
"$seed_writer" "$out"
cp "$out/bmp/library-8-to-8.bmp" "$out/pcx/library-8.pcx" "$out/palette/"
# Layouts no tool here writes: AVI files without their index, and with their samples in 'rec ' lists.
for avi in ffmpeg-pal8 library-24; do
  [ -s "$out/avi/$avi.avi" ] && "$python" "$here/avi_seeds.py" "$out/avi/$avi.avi" "$out/avi"
done

for reader in "$out"/*; do
  echo "$(basename "$reader"): $(ls "$reader" | wc -l) seeds"
done
