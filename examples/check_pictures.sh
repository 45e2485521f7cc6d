#!/usr/bin/env bash
# Runs each demo given into a fresh directory and checks every picture with ImageMagick's identify.
set -euo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for demo in "$@"; do
  "$demo" "$out" >/dev/null
done
count=0
for variant in KTW32DD KTW32; do
  for bits in 8 16 24 32; do
    file="$out/demo-$variant-$bits.bmp"
    info=$(/usr/bin/identify -format '%m %w %h' "$file")
    if [ "$info" != "BMP 528 332" ] && [ "$info" != "BMP3 528 332" ]; then
      echo "$file: identify says '$info'" >&2
      exit 1
    fi
    count=$((count + 1))
  done
done
echo "$count pictures read by identify"
