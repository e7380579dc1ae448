# Sourced by scripts/fresh-check.sh --package once scripts/setup.sh has run
# in the fresh root: builds the package there from the clean clone, then
# tries it in a second fresh root as a player would. Uses fresh-check.sh's
# ROOT, CHECK_DIR, LOG, PROJECT_IN_ROOT, status, step, fresh_root,
# mount_root, run_in_root and unmount_all.

# in_install_root net|nonet USER COMMAND: COMMAND in the second root as USER
# (root or player), from USER's home, with a clean environment.
in_install_root()
{
  local network=$1 user=$2 home=/root
  [ "$user" = root ] || home=/home/$user
  local command=(chroot --userspec="$user:$user" "$ROOT" /usr/bin/env -i HOME="$home" TERM=dumb LANG=C.UTF-8
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games
    sh -c "cd && $3")
  if [ "$network" = nonet ]; then
    unshare --net -- "${command[@]}"
  else
    "${command[@]}"
  fi
}

# Every file and folder of the root that a package could own, with its type,
# mode, size and link target: not the kernel's, apt's and dpkg's own state,
# logs, temporary files or homes.
root_snapshot()
{
  in_install_root nonet root "find / -xdev \\( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
    -o -path /var/cache -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /home -o -path /root \\) \
    -prune -o -printf '%p %y %m %s %l\\n' | sort"
}

# check_that DESCRIPTION COMMAND...: runs the check, logs it, and marks the
# run failed when it fails.
check_that()
{
  local description=$1
  shift
  if "$@" >>"$LOG" 2>&1; then
    echo "  ok: $description"
  else
    echo "  FAILED: $description"
    status=1
  fi
}

fresh_install_check()
{
  if [ $status -eq 0 ]; then
    step "bash scripts/package.sh in the fresh root, from the clean clone"
    run_in_root nonet "bash scripts/package.sh" >>"$LOG" 2>&1 || status=$?
  fi
  local built=""
  [ $status -ne 0 ] || built=$(ls "$ROOT$PROJECT_IN_ROOT"/build/dist/zephyro3d_*.deb 2>/dev/null | head -n 1)
  if [ -z "$built" ]; then
    unmount_all
    grep -E '(error|Error|E: |W: )' "$LOG" | tail -n 30 >&2 || true
    [ $status -ne 0 ] || status=1
    step "FAILED (status $status): no package was built; full log: $LOG"
    return
  fi
  local name
  name=$(basename "$built")
  cp "$built" "$CHECK_DIR/$name"
  sed -n '/^--- lintian/,/^---$/p' "$LOG" >"$CHECK_DIR/lintian.txt"
  unmount_all

  step "a second fresh root; the package's dependencies from Debian's archive"
  fresh_root
  mount_root
  cp "$CHECK_DIR/$name" "$ROOT/tmp/$name"
  local dependencies
  dependencies=$(dpkg-deb -f "$CHECK_DIR/$name" Depends | sed 's/([^)]*)//g; s/|[^,]*//g; s/,/ /g')
  in_install_root net root "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends $dependencies" >>"$LOG" 2>&1 || status=$?
  in_install_root nonet root "useradd -m -s /bin/sh player" >>"$LOG" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    unmount_all
    step "FAILED (status $status): the dependencies could not be installed; full log: $LOG"
    return
  fi
  root_snapshot >"$CHECK_DIR/files-before.txt"

  step "apt-get install ./$name, then play as the unprivileged user player"
  check_that "the package installs (apt-get install)" in_install_root nonet root \
    "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /tmp/$name"
  in_install_root nonet root "dpkg -L zephyro3d" >"$CHECK_DIR/installed-files.txt" 2>>"$LOG" || true
  check_that "zephyro --headless --frames 5, as player from ~/elsewhere, ends with status 0" in_install_root nonet player \
    "mkdir -p elsewhere && cd elsewhere && zephyro --headless --frames 5"
  check_that "zephyro-tool new-mod MyMod, as player from ~/elsewhere" in_install_root nonet player \
    "cd elsewhere && zephyro-tool new-mod MyMod"
  check_that "zephyro --version names the game" in_install_root nonet player "zephyro --version | grep -q '^Zephyro 3D '"
  # The root's user, known here by number only.
  local run=$ROOT/home/player/.local/share/zephyro3d player_id
  player_id=$(stat -c %u "$ROOT/home/player")
  check_that "the run folder holds settings.ini, owned by player" \
    test "$(stat -c %u "$run/settings.ini" 2>/dev/null)" = "$player_id"
  check_that "the run folder's Data leads to /usr/share/games/zephyro3d/Data" \
    test "$(readlink "$run/Data")" = /usr/share/games/zephyro3d/Data
  check_that "the new mod is in the run folder" test -f "$run/mods/MyMod/mod.ini"
  check_that "the starting folder stays empty" test -z "$(ls -A "$ROOT/home/player/elsewhere")"
  check_that "nothing of the player's was written below /usr" \
    test -z "$(find "$ROOT/usr" -xdev -uid "$player_id" -print -quit)"

  step "apt-get purge zephyro3d"
  check_that "the package is removed (apt-get purge)" in_install_root nonet root \
    "DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zephyro3d"
  root_snapshot >"$CHECK_DIR/files-after.txt"
  check_that "nothing is left behind (the root's files as before the install)" \
    diff "$CHECK_DIR/files-before.txt" "$CHECK_DIR/files-after.txt"
  unmount_all

  echo "--- package: $name, $(stat -c %s "$CHECK_DIR/$name") bytes, installed size" \
    "$(dpkg-deb -f "$CHECK_DIR/$name" Installed-Size) KiB"
  echo "Depends: $(dpkg-deb -f "$CHECK_DIR/$name" Depends)"
  cat "$CHECK_DIR/lintian.txt"
  echo "installed files: $CHECK_DIR/installed-files.txt"
  if [ $status -eq 0 ]; then
    step "PASSED in $(elapsed): the package built from a clean clone, installed, played as a user and removed without a trace"
  else
    step "FAILED (status $status) after $(elapsed); full log: $LOG"
  fi
}
