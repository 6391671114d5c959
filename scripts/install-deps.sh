#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when some are missing.
# The list is for Debian 12 (bookworm). scripts/check-deps.sh checks that the
# build reads nothing from a package outside it (and its dependencies).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libgl-dev tzdata qt6-translations-l10n
  libyaml-cpp-dev libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libpq-dev sqlite3
  libsodium-dev libssl-dev
  postgresql
  clang lld libclang-rt-14-dev
  xvfb xauth x11-utils openbox fonts-noto-cjk socat poppler-utils time
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
