#!/usr/bin/env bash
# Compiles references to every exported function with the i686 mingw-w64 compiler and compares the
# stdcall names it generates with the decorated module definition files.
set -euo pipefail
include=$1
exports=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

i686-w64-mingw32-gcc -c -I"$include" "$exports/export_refs.c" -o "$work/refs.o"
i686-w64-mingw32-nm "$work/refs.o" | awk '$1 == "U" { print $2 }' | sort > "$work/compiler.txt"
awk 'NR > 2 { split($1, a, "="); print a[1] }' "$exports/KTW32DD_decorated.def" | sort > "$work/def.txt"

count=$(wc -l < "$work/compiler.txt")
if ! diff "$work/compiler.txt" "$work/def.txt"; then
  echo "decorated names differ from the compiler's (< compiler, > .def)"
  exit 1
fi
[ "$count" -eq 320 ] || { echo "expected 320 functions, the compiler saw $count"; exit 1; }
# The native variant's definitions are the same names less the DirectDraw ones.
awk 'NR > 2 { split($1, a, "="); print a[1] }' "$exports/KTW32_decorated.def" | sort > "$work/native.txt"
comm -23 "$work/native.txt" "$work/def.txt" | grep . && { echo "native names missing from the DirectX set"; exit 1; }
native=$(wc -l < "$work/native.txt")
[ "$native" -eq 302 ] || { echo "expected 302 native functions, got $native"; exit 1; }
echo "all $count decorated names match the compiler's; native variant $native"
