#!/usr/bin/env bash
# Reads each Windows DLL's export and import tables with objdump -p and compares the exports with
# the module definition file made from the export table: exactly its names (320 in KTW32DD, 302 in
# KTW32, the same less the 18 DirectDraw functions), each by name, in the DLL's one naming; and no
# import of DDRAW or AVIFIL32, which the library loads at run time. Then a program referring to
# every function is linked against each import library: it must import exactly the DLL's exports.
# usage: check_exports.sh <i686|x86_64> <build directory of that target> <exports directory>
set -euo pipefail
arch=$1 build=$2 exports=$3
objdump=$arch-w64-mingw32-objdump
cc=$arch-w64-mingw32-gcc
include=$(cd "$(dirname "$0")/../../include" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

# The names a module definition file exports, sorted.
def_names() { awk 'NR > 2 { split($1, a, "="); print a[1] }' "$1" | sort; }

# The names in a DLL's export table, sorted, into a file; fails on an export without a name.
dll_exports() {
  "$objdump" -p "$1" > "$work/dump"
  awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && /^\t\[ *[0-9]+\] / { print $NF; next } on { on = 0 }' \
    "$work/dump" | sort > "$2"
  local addresses names
  addresses=$(awk '/^\tExport Address Table[ \t]/ { print $NF; exit }' "$work/dump")
  addresses=$((16#${addresses:-0}))
  names=$(wc -l < "$2")
  [ "$addresses" -eq "$names" ] || fail "$1: $addresses exports but $names names"
}

# The DLLs and system modules a program or DLL imports, lower case.
imported_dlls() { "$objdump" -p "$1" | awk '/^\tDLL Name: / { print tolower($3) }'; }

# The names a program imports from one DLL, sorted.
imported_names() {
  "$objdump" -p "$1" | awk -v dll="$2" '
    /^\tDLL Name: / { on = tolower($3) == tolower(dll); next }
    on && /^\t[0-9a-f]+\t +[0-9]+ +/ { print $NF }' | sort
}

# check <dll> <module definition> <import library> <expected count> <naming: plain|decorated>
check() {
  local dll=$1 def=$2 implib=$3 count=$4 naming=$5
  [ -f "$dll" ] || { fail "$dll: missing"; return; }
  def_names "$def" > "$work/want"
  dll_exports "$dll" "$work/have"
  [ "$(wc -l < "$work/want")" -eq "$count" ] || fail "$def: $(wc -l < "$work/want") names, not $count"
  if ! diff "$work/want" "$work/have" > "$work/diff"; then
    fail "$dll: exports differ from $def (< missing, > extra):"
    head -20 "$work/diff"
  fi
  case $naming in
    plain) grep -qv '^kt_[A-Za-z0-9]*$' "$work/have" && fail "$dll: a name that is not plain" ;;
    decorated) grep -qv '^_kt_[A-Za-z0-9]*@[0-9]*$' "$work/have" && fail "$dll: a name that is not decorated" ;;
  esac
  if imported_dlls "$dll" | grep -E '^(ddraw|avifil32)\.dll$'; then fail "$dll: imports the module above"; fi

  # The library program: one reference to every function of the variant (the DirectX-only ones
  # only for KTW32DD), linked through the import library.
  local name
  name=$(basename "$dll" .dll)
  if [ "$name" = KTW32DD ]; then
    cp "$exports/export_refs.c" "$work/refs.c"
  else
    grep -v -F -f <(comm -23 <(def_names "$exports/KTW32DD.def") <(def_names "$exports/KTW32.def") |
                     sed 's/.*/(void*)&,/') "$exports/export_refs.c" > "$work/refs.c"
  fi
  printf 'extern void* const export_refs[];\nint main(void) { return export_refs[0] == 0; }\n' > "$work/main.c"
  if "$cc" -I"$include" "$work/main.c" "$work/refs.c" "$implib" -o "$work/program.exe" > "$work/link" 2>&1; then
    imported_names "$work/program.exe" "$name.dll" > "$work/imported"
    diff -q "$work/imported" "$work/have" > /dev/null ||
      fail "$implib: a program linked with it imports other names than $dll exports"
  else
    fail "$implib: a program referring to every function does not link:"
    head -5 "$work/link"
  fi
}

if [ "$arch" = i686 ]; then
  for variant in KTW32DD KTW32; do
    count=$([ $variant = KTW32DD ] && echo 320 || echo 302)
    check "$build/bin/$variant.dll" "$exports/$variant.def" "$build/bin/lib$variant.dll.a" $count plain
    check "$build/bin/stdcall/$variant.dll" "$exports/${variant}_decorated.def" \
          "$build/bin/stdcall/lib$variant.dll.a" $count decorated
  done
else
  for variant in KTW32DD KTW32; do
    count=$([ $variant = KTW32DD ] && echo 320 || echo 302)
    check "$build/bin/$variant.dll" "$exports/${variant}_win64.def" "$build/bin/lib$variant.dll.a" $count plain
  done
fi
# The DirectDraw functions are the difference of the two tables.
dd=$(comm -23 <(def_names "$exports/KTW32DD.def") <(def_names "$exports/KTW32.def") | wc -l)
[ "$dd" -eq 18 ] || fail "KTW32DD has $dd functions KTW32 lacks, not 18"

if [ $failures -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "$arch: export tables, namings and import libraries as the export table says"
