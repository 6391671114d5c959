#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when some are missing,
# and makes the locale the offices run when it is not made yet.
# The list is for Debian 12 (bookworm). scripts/check-deps.sh checks that the
# build reads nothing from a package outside it (and its dependencies).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libgl-dev tzdata qt6-translations-l10n
  libyaml-cpp-dev libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libpq-dev sqlite3
  libsodium-dev libssl-dev libxcb1-dev
  postgresql locales
  clang lld libclang-rt-14-dev
  xvfb xauth x11-utils openbox fonts-noto-cjk socat poppler-utils time
)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locale the offices run (LANG=zh_CN.UTF-8): the suite runs its
# locale-dependent tests under it too (the *_zh entries of tests/). Made once,
# kept in /etc/locale.gen so that a reinstall of the locales makes it again.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
  echo "Making the locale zh_CN.UTF-8"
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
    $SUDO sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
    echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi
