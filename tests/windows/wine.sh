# Sourced by the scripts that run Windows programs: the Wine environment they share, and a display.
# The prefix lives in the build directory, is made once (prepare_wine.sh) and kept quiet: no debug
# output, no offer to fetch the .NET and HTML engines, no menu entries for the programs run.
# usage: . wine.sh <prefix directory>
export WINEPREFIX=$1
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wine" ] || wine=wine64
[ -x "$wineserver" ] || wineserver=wineserver

xvfb_pid=

# Starts an X server of its own at 1024x768 in 24 bits (which Wine shows as 32) and points DISPLAY
# at it; stop_wine ends it.
start_display() {
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$number_file" ]; then
    echo "Xvfb did not start" >&2
    rm -f "$number_file"
    return 1
  fi
  export DISPLAY=:$(head -n 1 "$number_file")
  rm -f "$number_file"
}

# Ends this prefix's Wine processes and the X server started here.
stop_wine() {
  "$wineserver" -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
