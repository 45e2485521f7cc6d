#!/usr/bin/env bash
# Makes the Wine prefix the checks share, unless it exists already with these settings.
# usage: prepare_wine.sh <prefix directory>
set -euo pipefail
. "$(dirname "$0")/wine.sh" "$1"
# Raised whenever the settings below change, so that a prefix made before gets them.
settings=3
ready=$WINEPREFIX/.prepared
if [ "$(cat "$ready" 2>/dev/null)" = "$settings" ]; then
  echo "Wine prefix $WINEPREFIX is ready"
  exit 0
fi
mkdir -p "$WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
# DirectDraw presents through GDI rather than OpenGL, so that what a program pastes into its window
# is in the window's pixels, where BitBlt from the window reads it back.
"$wine" reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d gdi /f >/dev/null 2>&1
# Except for the programs that draw with Direct3D and in video memory: the GDI renderer has
# neither. On the OpenGL renderer (Mesa's software OpenGL on the X server) it has both; they read
# back what they drew through surface locks only.
for program in conformance_direct3d_KTW32DD conformance_device3d_KTW32DD; do
  "$wine" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program.exe\\Direct3D" /v renderer /d gl /f >/dev/null 2>&1
done
"$wineserver" -w
echo "$settings" >"$ready"
echo "Wine prefix $WINEPREFIX made"
