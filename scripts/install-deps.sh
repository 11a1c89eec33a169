#!/usr/bin/env bash
# Installs the Debian packages Parcelor needs to build, test and run.
# Only packages that are missing are installed; the package index is
# refreshed once, and only when something has to be installed.
set -euo pipefail

PACKAGES=(
  cmake
  ninja-build
  g++
  make
  pkg-config
  qt6-base-dev
  qt6-qpa-plugins
  libpcre2-dev
  libgtest-dev
  libgmock-dev
  fonts-dejavu-core
  fonts-noto-color-emoji
  xvfb
  xauth
  xdotool
  # The window test reads the window's texts over the accessibility bus.
  dbus-daemon
  at-spi2-core
  python3-gi
  gir1.2-atspi-2.0
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
echo "Installing missing packages: ${missing[*]}"
"${SUDO[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y "${missing[@]}"
