# What scripts/fuzz, scripts/fuzz-coverage and scripts/test share about the fuzz targets: their
# names, the clang build they live in, and the corpora, dictionary and limits each one runs with.
# Sourced from the repository's root.

fuzz_compiler=${FUZZ_CXX:-clang++-14}
# Jobs of the build and targets run at once by the check.
fuzz_jobs=${FUZZ_JOBS:-$(nproc)}

# Every target; the image and clipboard readers once per library variant.
fuzz_targets() {
  local reader
  for reader in bmp pcx jpeg flic avi clipboard; do echo "${reader}_dx ${reader}_native"; done
  echo unzip uninstall palette
}

# The reader a target fuzzes, which names its seeds, dictionary and committed cases.
fuzz_reader() { echo "${1%_dx}" | sed 's/_native$//'; }

# Configures and builds the targets into a directory; a second argument ON builds them for source
# coverage instead of the sanitizers.
fuzz_build() {
  local dir=$1 coverage=${2:-OFF}
  cmake -S fuzz -B "$dir" -DCMAKE_CXX_COMPILER="$fuzz_compiler" -DKT_FUZZ_COVERAGE="$coverage" ${FUZZ_CMAKE_ARGS:-} >/dev/null
  cmake --build "$dir" -j "$fuzz_jobs" --target fuzz_targets
}

# The seeds of every reader, made by fuzz/make_seeds.sh into DIR/seeds (the seed writer comes from
# the sanitizer build in DIR), again whenever what makes them has changed.
fuzz_seeds() {
  local dir=$1
  if [ -z "$(find fuzz/make_seeds.sh fuzz/flic_seeds.py "$dir/seed_writer" -newer "$dir/seeds/made" 2>/dev/null)" ] &&
     [ -f "$dir/seeds/made" ]; then
    return 0
  fi
  fuzz/make_seeds.sh "$dir/seeds" "$dir/seed_writer" >/dev/null
  touch "$dir/seeds/made"
}

# The corpora a target reads (besides the working one it writes to): the seeds, the committed
# corpus and the committed findings, those that exist.
fuzz_corpora() {
  local dir=$1 reader=$2 d
  for d in "$dir/seeds/$reader" "fuzz/corpus/$reader" "fuzz/regressions/$reader"; do
    [ -d "$d" ] && echo "$d"
  done
}

# The dictionary of a reader's format; the palette utilities read BMP and PCX files.
fuzz_dict() {
  local dir=$1 reader=$2
  if [ "$reader" = palette ]; then
    cat fuzz/dict/bmp.dict fuzz/dict/pcx.dict > "$dir/palette.dict"
    echo "$dir/palette.dict"
  else
    echo "fuzz/dict/$reader.dict"
  fi
}

# The targets' scratch files (inputs of the readers that take a file name) in memory where it can be.
[ -w /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}

# An input that runs for more than a second, or takes more memory than a small file can justify,
# is a finding: each target reports one over a second of processor time itself (fuzz/target.cpp),
# -timeout=1 ends one that hangs (after about 2 s). The programs' own output is not wanted.
fuzz_limits=(-timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=1024 -close_fd_mask=1)
