#!/usr/bin/env bash
# Proves that the README's two commands work on a fresh Debian 12 machine:
# builds a minimal bookworm root with debootstrap under build/fresh-check/,
# copies a clean clone of the current commit into it and runs, as root in a
# chroot, first the play command (scripts/play.sh: the play packages only,
# checked to hold none of the tests' packages, a play-only build, and, with
# no display there, the demo rendered headless into pictures), then the test
# command (scripts/setup.sh for the rest of the packages, then
# scripts/test.sh). Prints the result and the time taken. Slow (the whole
# package install and test suite); not part of CI. Needs root.
#
#   bash scripts/fresh-check.sh [--play | --package] [--help]
#
# --play stops after the play command. The debootstrapped base is kept and
# reused (build/fresh-check/base); every run starts from a new copy of it and
# a new clone. Downloaded packages are kept in build/fresh-check/apt-cache so
# a rerun need not fetch them again; they are still installed from scratch.
# SDL3's source release is put beside the clone when it is beside the
# project, as CI has it, so the SDL3 leg runs too. Where this machine reaches
# the registries through a certificate authority of its own
# (NODE_EXTRA_CA_CERTS), the root is given that file.
#
#   bash scripts/fresh-check.sh --package
#
# instead builds the Debian package there (scripts/package.sh after
# scripts/setup.sh), then installs it with apt in a second fresh root (its
# dependencies from Debian's archive), runs the installed `zephyro --headless
# --frames 5` and `zephyro-tool new-mod` as an unprivileged user from another
# folder, checks the player's run folder and that the starting folder stays
# empty, removes the package and checks that it left nothing behind.
set -euo pipefail

MODE=test
for argument in "$@"; do
  case "$argument" in
    -h|--help)
      sed -n '2,29p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    --play) MODE=play ;;
    --package) MODE=package ;;
    *)
      echo "fresh-check.sh: unknown argument '$argument' (see --help)" >&2
      exit 64
      ;;
  esac
done
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-check.sh: needs root (debootstrap, mount and chroot)" >&2
  exit 1
fi

cd "$(dirname "$0")/.."
SOURCE_DIR=$(pwd)
CHECK_DIR="$SOURCE_DIR/build/fresh-check"
BASE="$CHECK_DIR/base"
ROOT="$CHECK_DIR/root"
CACHE="$CHECK_DIR/apt-cache"
LOG="$CHECK_DIR/fresh-check.log"
# The mirror this machine's own sources name; Debian's archive otherwise.
MIRROR=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
MIRROR=${MIRROR:-http://deb.debian.org/debian}
PROJECT_IN_ROOT=/root/zephyro

START=$(date +%s)
elapsed() { local s=$(( $(date +%s) - START )); printf '%dm%02ds' $((s / 60)) $((s % 60)); }
step() { echo "[fresh-check $(elapsed)] $*"; }

if ! command -v debootstrap >/dev/null 2>&1; then
  step "installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
fi

MOUNTED=()
unmount_all()
{
  local i
  for ((i = ${#MOUNTED[@]} - 1; i >= 0; i--)); do
    umount "${MOUNTED[$i]}" 2>/dev/null || umount -l "${MOUNTED[$i]}" 2>/dev/null || \
      echo "fresh-check.sh: could not unmount ${MOUNTED[$i]}" >&2
  done
  MOUNTED=()
}
trap unmount_all EXIT
trap 'exit 130' INT TERM

mount_in_root()
{
  local target="$ROOT$1"
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  MOUNTED+=("$target")
}

mkdir -p "$CHECK_DIR" "$CACHE"

# A mount left over from a run that was killed outright would make the copy
# below reach into the host's /dev or /proc: refuse instead.
if [ -d "$ROOT" ] && findmnt -rn -o TARGET | grep -q "^$ROOT/"; then
  echo "fresh-check.sh: something is still mounted under $ROOT; unmount it first" >&2
  exit 1
fi

if [ ! -x "$BASE/bin/bash" ] || [ ! -f "$BASE/.fresh-check-complete" ]; then
  step "debootstrap bookworm (minbase) from $MIRROR into $BASE"
  rm -rf --one-file-system "$BASE"
  debootstrap --variant=minbase bookworm "$BASE" "$MIRROR" >"$CHECK_DIR/debootstrap.log" 2>&1 || {
    echo "fresh-check.sh: debootstrap failed; see $CHECK_DIR/debootstrap.log" >&2
    tail -n 20 "$CHECK_DIR/debootstrap.log" >&2
    exit 1
  }
  # The sources a Debian 12 installation has: the release, its updates and
  # the security archive.
  cat >"$BASE/etc/apt/sources.list" <<EOF
deb $MIRROR bookworm main
deb $MIRROR bookworm-updates main
deb ${MIRROR%/debian}/debian-security bookworm-security main
EOF
  touch "$BASE/.fresh-check-complete"
else
  step "reusing the debootstrapped base $BASE"
fi

# fresh_root: ROOT becomes a new copy of the base.
fresh_root()
{
  rm -rf --one-file-system "$ROOT"
  cp -a "$BASE" "$ROOT"
  rm -f "$ROOT/.fresh-check-complete"
  cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
}

step "fresh copy of the base and a clean clone of $(git rev-parse --short HEAD)"
fresh_root
git clone -q --no-local "$SOURCE_DIR" "$ROOT$PROJECT_IN_ROOT"
git -C "$ROOT$PROJECT_IN_ROOT" checkout -q --detach "$(git rev-parse HEAD)"
# CI runs with shared/ beside the project: the SDL3 source release, if here.
for tarball in "$SOURCE_DIR"/../shared/third_party/SDL3-*.tar.gz; do
  [ -f "$tarball" ] || continue
  mkdir -p "$ROOT$PROJECT_IN_ROOT/../shared/third_party"
  cp "$tarball" "$ROOT$PROJECT_IN_ROOT/../shared/third_party/"
done
# A machine whose registry traffic passes a certificate authority of its own
# trusts it through NODE_EXTRA_CA_CERTS; a fresh root would refuse npm's
# downloads. This is the machine's network, not a package the project needs.
EXTRA_CA=()
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
  cp "$NODE_EXTRA_CA_CERTS" "$ROOT/etc/fresh-check-extra-ca.crt"
  EXTRA_CA=(NODE_EXTRA_CA_CERTS=/etc/fresh-check-extra-ca.crt)
fi

mount_root()
{
  mount_in_root /proc -t proc proc
  mount_in_root /sys -t sysfs sysfs
  mount_in_root /dev --bind /dev
  mount --make-rprivate "$ROOT/dev"
  mount_in_root /dev/pts --bind /dev/pts
  mount_in_root /dev/shm -t tmpfs -o mode=1777 tmpfs
  mount_in_root /var/cache/apt/archives --bind "$CACHE"
}
mount_root

# run_in_root net|nonet COMMAND: COMMAND in the project's folder in the root,
# as root, with a clean environment.
run_in_root()
{
  local network=$1
  local command=(chroot "$ROOT" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    "${EXTRA_CA[@]}" bash -c "cd $PROJECT_IN_ROOT && $2")
  if [ "$network" = nonet ]; then
    unshare --net -- "${command[@]}"
  else
    "${command[@]}"
  fi
}

status=0
: >"$LOG"
if [ "$MODE" = package ]; then
  step "bash scripts/setup.sh (log: $LOG)"
  run_in_root net "bash scripts/setup.sh" >>"$LOG" 2>&1 || status=$?
  source "$SOURCE_DIR/scripts/lib/fresh_install_check.sh"
  fresh_install_check
  exit $status
fi
# The packages first, with the network; then the commands without it:
# nothing may be downloaded at build or test time, and the root's Xvfb
# servers, which pick their display numbers from lock files in the root's own
# /tmp, must not meet the host's on the abstract X sockets a network
# namespace holds.
step "bash scripts/setup.sh --play (log: $LOG)"
run_in_root net "bash scripts/setup.sh --play" >>"$LOG" 2>&1 || status=$?
# A player's machine gets none of the tests' packages.
if [ $status -eq 0 ]; then
  for package in libgtest-dev libbenchmark-dev libembree-dev clang xvfb imagemagick nodejs; do
    if run_in_root nonet "dpkg-query -W -f='\${Status}' $package 2>/dev/null | grep -q 'install ok installed'"; then
      echo "fresh-check.sh: setup.sh --play installed $package, a package of the tests" >>"$LOG"
      status=1
    fi
  done
fi
if [ $status -eq 0 ]; then
  step "bash scripts/play.sh (no display: the demo rendered headless)"
  run_in_root nonet "bash scripts/play.sh" >>"$LOG" 2>&1 || status=$?
fi
if [ $status -eq 0 ] && [ "$MODE" = test ]; then
  step "bash scripts/setup.sh"
  run_in_root net "bash scripts/setup.sh" >>"$LOG" 2>&1 || status=$?
fi
if [ $status -eq 0 ] && [ "$MODE" = test ]; then
  step "bash scripts/test.sh"
  run_in_root nonet "bash scripts/test.sh" >>"$LOG" 2>&1 || status=$?
fi

unmount_all
if [ $status -eq 0 ]; then
  if [ "$MODE" = play ]; then
    step "PASSED in $(elapsed): the play command inside a fresh Debian 12 root"
  else
    step "PASSED in $(elapsed): the play command, then setup and the test command, inside a fresh Debian 12 root"
  fi
else
  grep -E '(tests passed|The following tests FAILED|Failed|\*\*\*Failed|E: |fresh-check.sh: )' "$LOG" | tail -n 30 >&2 || true
  step "FAILED (status $status) after $(elapsed); full log: $LOG"
fi
exit $status
