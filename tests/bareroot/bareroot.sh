#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The README's first command where a newcomer stands: a bare Debian 12 (the
# minimal base plus git), the commit under test cloned into it with its git,
# ./play run there as root (its set-up, its build, then the game, on Qt's
# offscreen platform), and the game still running 5 s after it started.
#
#   tests/bareroot/bareroot.sh [--required]
#
# It needs root (mmdebstrap, mount, chroot) and Debian's archive, and takes a
# few minutes. Without root or mmdebstrap it skips with one line, unless
# --required says it must run. A failed step shows its last lines.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
required=false
if [ "${1:-}" = --required ]; then
  required=true
fi

skip() {
  if $required; then
    echo "bare-root test: cannot run: $1" >&2
    exit 1
  fi
  echo "bare-root test skipped: $1"
  exit 0
}
if [ "$(id -u)" -ne 0 ]; then
  skip "it needs root, for mmdebstrap, mount and chroot"
fi
if ! command -v mmdebstrap >/dev/null; then
  skip "mmdebstrap is not installed (bash scripts/setup.sh --test)"
fi

commit=$(git -C "$source_dir" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/var/tmp}/zunpo-bareroot.XXXXXX")
root=$work/root
game=$root/root/zunpo/build/zunpo
pid=

# Every mount point at or below the root, deepest first.
mounts_under_root() {
  findmnt --list --noheadings --output TARGET |
    awk -v root="$root" '$0 == root || index($0, root "/") == 1 { print length($0), $0 }' |
    sort -rn | cut -d' ' -f2-
}

# Processes whose root is the bare root: they would keep its mounts busy.
processes_in_root() {
  local p
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ]; then
      echo "${p#/proc/}"
    fi
  done
}

# A bound /dev is the machine's own: nothing is removed while anything is still
# mounted below the root, and the removal never crosses into another file system.
cleanup() {
  set +e
  local signal left
  for signal in TERM KILL; do
    left=$(processes_in_root)
    [ -z "$left" ] && break
    # shellcheck disable=SC2086
    kill -s "$signal" $left 2>/dev/null
    sleep 2
  done
  for _ in 1 2 3; do
    left=$(mounts_under_root)
    [ -z "$left" ] && break
    while read -r target; do
      umount "$target" 2>/dev/null || umount --lazy "$target"
    done <<<"$left"
  done
  left=$(mounts_under_root)
  if [ -n "$left" ]; then
    echo "bare-root test: still mounted, $work left in place:" >&2
    echo "$left" >&2
    exit 1
  fi
  case "$work" in
    "${TMPDIR:-/var/tmp}"/zunpo-bareroot.*) rm -rf --one-file-system "$work" ;;
  esac
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now() { date +%s.%N; }
# The process still runs (a child that has ended stays a zombie until waited for).
alive() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", b - a }'; }
timings=()

fail() {
  local log=$1
  shift
  echo "bare-root test FAILED: $*" >&2
  if [ -s "$log" ]; then
    echo "--- the last lines of $(basename "$log") ---" >&2
    tail -n 40 "$log" >&2
  fi
  exit 1
}

# step NAME COMMAND...: runs it with its output in NAME.log, timed. (Inside it
# set -e is off: the functions it runs return at their first fault themselves.)
step() {
  local name=$1 start
  shift
  start=$(now)
  if ! "$@" >"$work/$name.log" 2>&1; then
    fail "$work/$name.log" "$name"
  fi
  timings+=("$name $(seconds "$start" "$(now)") s")
}

# The newcomer's shell in the root: root's own, with a plain environment.
enter=(chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)

bind_system() {
  local dir
  for dir in proc sys dev dev/pts; do
    mount --bind "/$dir" "$root/$dir" || return 1
    mount --make-private "$root/$dir" || return 1
  done
  # No service that a package brings is started inside the root.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d" || return 1
  chmod 755 "$root/usr/sbin/policy-rc.d"
}

clone() {
  git -C "$source_dir" bundle create "$root/tmp/zunpo.bundle" HEAD || return 1
  "${enter[@]}" git -c advice.detachedHead=false clone /tmp/zunpo.bundle /root/zunpo || return 1
  local cloned
  cloned=$("${enter[@]}" git -C /root/zunpo rev-parse HEAD) || return 1
  [ "$cloned" = "$commit" ] || { echo "cloned $cloned, not $commit"; return 1; }
}

echo "bare-root test: commit $commit in $root"
step "root" timeout 900 mmdebstrap --variant=minbase --include=git,ca-certificates \
  bookworm "$root"
step "bind" bind_system
step "clone" clone

# ./play as the README gives it; it ends by starting the game in its own place
# (exec), so the process that runs ./play becomes the game.
log=$work/play.log
start=$(now)
"${enter[@]}" QT_QPA_PLATFORM=offscreen /bin/bash -c 'cd /root/zunpo && exec ./play' \
  >"$log" 2>&1 &
pid=$!
configured='' built='' started=''
deadline=$((SECONDS + 2700))
while [ -z "$started" ]; do
  sleep 1
  if ! alive "$pid"; then
    status=0
    wait "$pid" || status=$?
    fail "$log" "./play ended with status $status before the game started"
  fi
  if [ $SECONDS -gt $deadline ]; then
    fail "$log" "./play did not start the game within 45 minutes"
  fi
  # The set-up ends where CMake starts, the configuration where the build does.
  if [ -z "$configured" ] && grep -q '^-- The CXX compiler' "$log"; then
    configured=$(now)
  fi
  if [ -z "$built" ] && grep -q '^\[1/' "$log"; then
    built=$(now)
  fi
  if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$game" ]; then
    started=$(now)
  fi
done
timings+=("set-up $(seconds "$start" "${configured:-$start}") s")
timings+=("configure $(seconds "${configured:-$start}" "${built:-$start}") s")
timings+=("build $(seconds "${built:-$start}" "$started") s")

sleep 5
if ! alive "$pid" || [ "$(readlink "/proc/$pid/exe")" != "$game" ]; then
  status=0
  wait "$pid" || status=$?
  fail "$log" "the game ended with status $status within 5 s of its start"
fi
kill -TERM "$pid"
wait "$pid" || true

timings+=("./play to a running game $(seconds "$start" "$started") s")
printf -v summary '%s, ' "${timings[@]}"
echo "bare-root test passed: ${summary%, }; the game still ran 5 s later"
