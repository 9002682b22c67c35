#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# Installs what Zunpo needs to build, run and test on Debian 12.
# Safe to run again: it installs only the packages that are missing.
set -euo pipefail

# ./play: what configures and builds the game, and what it needs at run time.
build_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-l10n-tools libfontconfig-dev
  libpulse-dev libsndfile1-dev libcanberra-dev
)
run_packages=(
  libcanberra-pulse sound-theme-freedesktop
  fonts-ipafont-gothic fonts-motoya-l-maruberi
)
# ./check (--test) adds what the tests, the style checks (reuse: every file's
# licence) and the package checks use; mmdebstrap makes the bare Debian root
# that ./play is tried in, and stress-ng loads the machine for tests/stress.sh.
test_packages=(
  xvfb xdotool x11-utils imagemagick
  pulseaudio pulseaudio-utils sox openbox
  python3 libx11-dev libxfixes-dev clang-format reuse
  desktop-file-utils appstream dpkg-dev fakeroot man-db lintian
  python3-pyatspi at-spi2-core dbus weston qt6-wayland xwayland orca
  locales-all mmdebstrap stress-ng
)
# Only the benchmark (./bench/run) needs these: the instruction counter, a
# PipeWire server to measure sound against, and XTest for real clicks.
bench_packages=(
  valgrind python3 libxtst-dev
  pipewire pipewire-pulse wireplumber dbus-daemon
)

wanted=("${build_packages[@]}" "${run_packages[@]}")
case "${1:-}" in
  --test) wanted+=("${test_packages[@]}") ;;
  --bench) wanted+=("${test_packages[@]}" "${bench_packages[@]}") ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
