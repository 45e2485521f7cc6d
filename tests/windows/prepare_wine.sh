#!/usr/bin/env bash
# Makes the Wine prefix the checks share, unless it exists already.
# usage: prepare_wine.sh <prefix directory>
set -euo pipefail
. "$(dirname "$0")/wine.sh" "$1"
ready=$WINEPREFIX/.prepared
if [ -f "$ready" ]; then
  echo "Wine prefix $WINEPREFIX is ready"
  exit 0
fi
mkdir -p "$WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
# DirectDraw presents through GDI rather than OpenGL, so that what a program pastes into its window
# is in the window's pixels, where BitBlt from the window reads it back.
"$wine" reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d gdi /f >/dev/null 2>&1
"$wineserver" -w
touch "$ready"
echo "Wine prefix $WINEPREFIX made"
