# Sourced by the scripts that play the built game headless from the
# repository's root (make_screenshots.sh, record_demo.sh).

# build_game TARGET...: brings the game and TARGETs up to date in an existing
# build/, or configures and builds everything when there is none yet.
build_game() {
  if [ -f build/build.ninja ]; then
    cmake --build build -j"$(nproc)" --target zephyro "$@"
  else
    bash scripts/build.sh
  fi
}

# make_scratch_run NAME: sets $scratch to a fresh run folder that holds only
# the generated data (no settings.ini, no mods of whoever runs this), removed
# when the script exits.
make_scratch_run() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  ln -s "$PWD/build/run/Data" "$scratch/Data"
}
