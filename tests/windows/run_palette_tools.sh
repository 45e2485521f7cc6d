#!/usr/bin/env bash
# Runs Tintfold and Tintpair built here and built for Windows (under Wine) on the same 256-colour
# BMP and PCX files, made by PIL, and compares what they print and the files they write, byte for
# byte (a line break printed on Windows is CR LF, which is taken as LF), and whether an output was
# kept after a failure, or kept as the file the user had (its links, names, attributes and
# permissions).
# usage: run_palette_tools.sh <Tintfold> <Tintpair> <Windows build's bin directory> <work directory> <Wine prefix>
set -euo pipefail
here=$(dirname "$0")
tintfold=$(realpath "$1") tintpair=$(realpath "$2") bin=$(realpath "$3") work=$4
. "$here/wine.sh" "$5"
rm -rf "$work"
mkdir -p "$work/stand-in" "$work/windows"
trap stop_wine EXIT

/usr/bin/python3 - "$work" <<'PY'
import sys
from PIL import Image
work = sys.argv[1]
def image(width, height, seed):
    im = Image.new("P", (width, height))
    im.putpalette([(i * seed * 7 + k * 85) % 256 for i in range(256) for k in range(3)])
    im.putdata([(x * seed + y * 13 + x * y) % 256 for y in range(height) for x in range(width)])
    return im
for side in ("stand-in", "windows"):
    image(101, 37, 3).save("%s/%s/in.bmp" % (work, side))
    image(101, 37, 3).save("%s/%s/in.pcx" % (work, side))
    image(64, 16, 11).save("%s/%s/match.bmp" % (work, side))
PY

# The runs, each as: program arguments...; their output goes to <side>/<n>.out.
# The last run writes over an output that exists.
runs=("Tintfold in.bmp folded" "Tintfold in.pcx folded" "Tintpair in.bmp match.bmp paired"
      "Tintpair in.pcx match.bmp paired" "Tintfold" "Tintfold missing.bmp out" "Tintpair folded.bmp match.bmp folded.bmp")
stand_in_tool() {
  local program=$1
  shift
  if [ "$program" = Tintfold ]; then "$tintfold" "$@"; else "$tintpair" "$@"; fi
}
windows_tool() {
  local program=$1
  shift
  "$wine" "$bin/$program.exe" "$@"
}
# Runs every run in <work>/<side> with <tool> (a line break printed on Windows is CR LF, taken as LF).
run_side() {
  local side=$1 tool=$2 i before
  cd "$work/$side"
  for i in "${!runs[@]}"; do
    # shellcheck disable=SC2086
    set -- ${runs[$i]}
    "$tool" "$@" > "$i.out" || echo "exit $?" >> "$i.out"
    sed -i 's/\r$//' "$i.out"
  done
  run_identity "$tool"
  if [ "$can_mount" = yes ]; then run_kept "$tool"; fi
  cd - >/dev/null
}

# An output that is a symbolic link (to a file, through a second link, or to a file yet to be made),
# one with a second name, a hidden one, a private one, one anyone may write, one with an extended
# attribute of the host's and one longer than the image: each stays the file the user had, in what
# Wine models of it: links, names, the hidden attribute (kept where Wine keeps it), other extended
# attributes, and what others may do with it, and holds the image and nothing more.
run_identity() {
  local tool=$1 name hidden=yes noted=yes
  for name in t.bmp t2.bmp a.bmp hidden.bmp private.bmp shared.bmp noted.bmp; do
    printf 'earlier contents' > "$name"
  done
  head -c 100000 /dev/zero > long.bmp
  ln -s t.bmp link.bmp
  ln -s t2.bmp l2.bmp
  ln -s l2.bmp l1.bmp
  ln -s new.bmp dangling.bmp
  ln a.bmp b.bmp
  chmod 600 private.bmp
  chmod 666 shared.bmp
  attribute hidden.bmp user.DOSATTRIB 0x2 || hidden=no
  attribute noted.bmp user.note kept || noted=no
  for name in image.bmp link.bmp l1.bmp dangling.bmp a.bmp hidden.bmp private.bmp shared.bmp noted.bmp long.bmp; do
    "$tool" Tintfold in.bmp "$name" >> identity.out || echo "exit $?" >> identity.out
  done
  sed -i 's/\r$//' identity.out
  for name in link.bmp l1.bmp l2.bmp dangling.bmp; do echo "$name -> $(readlink "$name")" >> identity.out; done
  [ "$(stat -c %i a.bmp)" = "$(stat -c %i b.bmp)" ] && echo "a.bmp and b.bmp are one file" >> identity.out
  if [ $hidden = yes ]; then echo "hidden.bmp: $(attribute hidden.bmp user.DOSATTRIB)" >> identity.out; fi
  if [ $noted = yes ]; then echo "noted.bmp: $(attribute noted.bmp user.note)" >> identity.out; fi
  for name in private.bmp shared.bmp; do
    echo "$name: others may $(( 0$(stat -c %a "$name") & 6 ))" >> identity.out
  done
  for name in t.bmp t2.bmp new.bmp a.bmp b.bmp hidden.bmp private.bmp shared.bmp noted.bmp long.bmp; do
    cmp -s "$name" image.bmp && echo "$name holds the image" >> identity.out
  done
}
# What run_identity must report on each system (a fault of the programs' own shows on both alike).
identity_expected="link.bmp -> t.bmp
l1.bmp -> l2.bmp
l2.bmp -> t2.bmp
dangling.bmp -> new.bmp
a.bmp and b.bmp are one file
private.bmp: others may 0
shared.bmp: others may 6
t.bmp holds the image
t2.bmp holds the image
new.bmp holds the image
a.bmp holds the image
b.bmp holds the image
hidden.bmp holds the image
private.bmp holds the image
shared.bmp holds the image
noted.bmp holds the image
long.bmp holds the image"

# Reads a file's extended attribute, or stores it; fails where the file system keeps none.
attribute() {
  /usr/bin/python3 - "$@" <<'PY'
import os, sys
if len(sys.argv) > 3:
    os.setxattr(sys.argv[1], sys.argv[2], sys.argv[3].encode())
else:
    print(os.getxattr(sys.argv[1], sys.argv[2]).decode())
PY
}

# Where file systems can be mounted (as root): an output on a full disk, and a new one there. The
# first is kept and the second not left behind, and the failure given with the system's reason
# (Wine's text is shorter than Windows' and is taken as Windows' own). Wine takes an output's
# space only where none is left at all: it lengthens a file without taking the space in between,
# where Windows takes it, so a disk with some room but too little is left out.
run_kept() {
  local tool=$1 kept output
  mkdir small
  mount -t tmpfs -o size=64k tmpfs small
  printf 'earlier contents' > earlier
  cp earlier small/out.bmp
  head -c 1M /dev/zero > small/filler 2>/dev/null || true  # every block left
  for kept in full-disk:small/out.bmp full-disk-new:small/new.bmp; do
    output=${kept#*:} kept=kept-${kept%%:*}.out
    "$tool" Tintfold in.bmp "$output" > "$kept" || echo "exit $?" >> "$kept"
    sed -i -e 's/\r$//' -e 's/^Disk full\.$/There is not enough space on the disk./' "$kept"
    if [ ! -e "$output" ]; then echo "no output left" >> "$kept"
    elif cmp -s "$output" earlier; then echo "output kept" >> "$kept"
    else echo "output changed" >> "$kept"; fi
  done
  ls -a small >> kept-full-disk.out
  umount small
  rm -r small earlier
}

unmount_all() {
  local side
  for side in stand-in windows; do
    umount "$work/$side/small" 2>/dev/null || true
  done
}
can_mount=no
mkdir "$work/probe"
if mount -t tmpfs -o size=4k tmpfs "$work/probe" 2>/dev/null; then
  umount "$work/probe"
  can_mount=yes
fi
rmdir "$work/probe"
trap 'unmount_all; stop_wine' EXIT

run_side stand-in stand_in_tool
start_display
"$wineserver" -p
run_side windows windows_tool
stop_wine
status=0
for file in $(cd "$work/stand-in" && ls); do
  if ! cmp -s "$work/stand-in/$file" "$work/windows/$file"; then
    echo "$file differs between the stand-in and Windows"
    status=1
  fi
done
for file in $(cd "$work/windows" && ls); do
  [ -e "$work/stand-in/$file" ] || { echo "$file written on Windows only"; status=1; }
done
probe="$work/attribute-probe"
touch "$probe"
if attribute "$probe" user.probe 1 2>/dev/null; then identity_expected+=$'\nhidden.bmp: 0x2\nnoted.bmp: kept'; fi
rm "$probe"
while read -r line; do
  grep -qxF "$line" "$work/windows/identity.out" ||
    { echo "Windows did not keep the output's identity: no '$line'"; status=1; }
done <<< "$identity_expected"
for kept in "$work"/*/kept-full-disk.out; do
  grep -qx "output kept" "$kept" || { echo "$kept: the output was not kept: $(cat "$kept")"; status=1; }
done
for kept in "$work"/*/kept-full-disk-new.out; do
  grep -qx "no output left" "$kept" || { echo "$kept: a new output was left: $(cat "$kept")"; status=1; }
done
[ "$can_mount" = yes ] || echo "not checked: outputs on a full disk (mounting needs root)"
[ $status -eq 0 ] && echo "Tintfold and Tintpair: $(ls "$work/stand-in" | wc -l) files the same on both"
exit $status
