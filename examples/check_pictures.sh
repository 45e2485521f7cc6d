#!/usr/bin/env bash
# Runs each demo given into one fresh directory, as scripts/demo does, and checks what they wrote:
# each variant's own answers, and with ImageMagick's identify its pictures: for each variant and
# display (16 and 32 bits) the window and the buffer of the display's depth must be there, and
# every picture of the page must be a BMP file of the window's size.
set -euo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for demo in "$@"; do
  "$demo" "$out" >/dev/null
done
count=0
for variant in KTW32DD KTW32; do
  grep -q " against $variant\$" "$out/demo-$variant.txt" 2>/dev/null ||
    { echo "no answers of $variant (demo-$variant.txt)" >&2; exit 1; }
  for display in 16 32; do
    for picture in window "buffer$display"; do
      [ -f "$out/demo-$variant-display$display-$picture.bmp" ] ||
        { echo "no $picture picture of $variant on a $display-bit display" >&2; exit 1; }
    done
  done
  for file in "$out/demo-$variant"-display*.bmp; do
    info=$(/usr/bin/identify -format '%m %w %h' "$file")
    if [ "$info" != "BMP 304 264" ] && [ "$info" != "BMP3 304 264" ]; then
      echo "$file: identify says '$info'" >&2
      exit 1
    fi
    count=$((count + 1))
  done
done
echo "$count pictures read by identify"
