#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one on
# a seed corpus made from the generated data (build/run/Data, so run
# scripts/build.sh first), the hand-written seeds in tests/fuzz/seeds and,
# for outside_scene, the outside files the toolkit's tests wrote in
# build/test-output/tool.
# Fails when a target finds a crash, a leak, undefined behaviour or a broken
# property; the input is kept in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]    default: 30 s, all targets
#   scripts/fuzz.sh replay [TARGET...]                  each known input once
#
# FUZZ_RUNS caps the executions per target (default 10 million);
# FUZZ_SKIP_BUILD=1 runs what is already built; FUZZ_DATA names another Data
# folder; FUZZ_BIN and FUZZ_OUT name the folders of the fuzzers and of their
# corpora, logs and findings (default build-fuzz/...), so a long run can go on
# beside a short one.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET=${1:-30}
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(tmf lmf ani mdf ini mod_manifest mod_config png replay controls wav ogg outside_scene)
fi
DATA=${FUZZ_DATA:-build/run/Data}
[ -d "$DATA" ] || { echo "fuzz.sh: $DATA is missing; run scripts/build.sh first" >&2; exit 1; }

if [ -z "${FUZZ_SKIP_BUILD:-}" ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZEPHYRO_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j"$(nproc)"
fi

seed_files()
{
  case $1 in
    tmf|lmf|ani|mdf|png|wav) find "$DATA" -type f -name "*.$1" ;;
    # The music's first 16 KiB: its headers and a few pages, small enough
    # for quick runs.
    ogg)
      mkdir -p "$OUT/ogg-seeds"
      find "$DATA" -type f -name "*.ogg" | while read -r file; do
        head -c 16384 "$file" >"$OUT/ogg-seeds/$(basename "$file")"
      done
      find "$OUT/ogg-seeds" -type f ;;
    ini|mod_manifest|mod_config) find tests/fuzz/seeds/ini -type f ;;
    replay) find tests/fuzz/seeds/replay -type f ;;
    controls) find tests/fuzz/seeds/controls -type f ;;
    # The outside files the toolkit's tests write (the corpus test's sound
    # and broken ones above all), when build/ has run them.
    outside_scene) find "${FUZZ_TOOL_FILES:-build/test-output/tool}" -type f -size -256k \
        \( -name '*.gltf' -o -name '*.glb' -o -name '*.obj' -o -name '*.dae' -o -name '*.fbx' -o -name '*.ply' \
        -o -name '*.stl' -o -name '*.raw' -o -name '*.x' -o -name '*.3ds' \) 2>/dev/null || true ;;
  esac
  if [ -d "tests/fuzz/regressions/$1" ]; then
    find "tests/fuzz/regressions/$1" -type f
  fi
}

BIN=${FUZZ_BIN:-build-fuzz/tests/fuzz}
OUT=${FUZZ_OUT:-build-fuzz}
mkdir -p "$OUT/artifacts" "$OUT/logs"
status=0

# "replay" runs every seed and regression input through each target once,
# without mutating: deterministic, so a build fails only on a real regression
# of a known input, never on a new finding that happens to turn up that run.
if [ "$SECONDS_PER_TARGET" = "replay" ]; then
  for target in "${TARGETS[@]}"; do
    mapfile -t inputs < <(seed_files "$target")
    echo "fuzz: $target replays ${#inputs[@]} inputs"
    if ! "$BIN/${target}_fuzz" -rss_limit_mb=2048 -detect_leaks=1 "${inputs[@]}" >"$OUT/logs/$target.log" 2>&1; then
      echo "fuzz: $target FAILED, see $OUT/logs/$target.log" >&2
      tail -n 40 "$OUT/logs/$target.log" >&2
      status=1
    fi
  done
  exit $status
fi
for target in "${TARGETS[@]}"; do
  seeds=$OUT/seeds/$target
  work=$OUT/corpus/$target
  rm -rf "$seeds" "$work"
  mkdir -p "$seeds" "$work"
  seed_files "$target" | while read -r file; do cp "$file" "$seeds/"; done
  log=$OUT/logs/$target.log
  echo "fuzz: $target for ${SECONDS_PER_TARGET} s on $(ls "$seeds" | wc -l) seeds"
  # Leaks count as findings; the 2 GB limit is what a texture or level may
  # reasonably cost, so a tiny file that asks for more is a finding too.
  if ! nice -n 10 "$BIN/${target}_fuzz" \
      -max_total_time="$SECONDS_PER_TARGET" -runs="${FUZZ_RUNS:-10000000}" \
      -rss_limit_mb=2048 -print_final_stats=1 -detect_leaks=1 \
      -artifact_prefix="$OUT/artifacts/${target}-" \
      "$work" "$seeds" >"$log" 2>&1; then
    echo "fuzz: $target FAILED, see $log" >&2
    tail -n 40 "$log" >&2
    status=1
    continue
  fi
  grep -E '^(#[0-9]+\s+DONE|stat::number_of_executed_units)' "$log" | tr '\n' ' '
  echo
done
exit $status
