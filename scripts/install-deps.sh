#!/usr/bin/env bash
# Installs every Debian package Praxelio needs to build, test and run.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

paquets=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6svg6
  libgl-dev libxkbcommon-dev
  libsqlite3-dev libsqlitecpp-dev sqlite3
  nlohmann-json3-dev libxlsxwriter-dev libzip-dev zlib1g-dev libfreexl-dev
  clang libclang-rt-14-dev
  fonts-roboto fonts-material-design-icons-iconfont
  xvfb xauth librsvg2-bin tzdata
  desktop-file-utils appstream
)

manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done

if [ ${#manquants[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${manquants[@]}"
fi
