#!/usr/bin/env bash
# Debian 12 packages for building, running and testing the suite. Root, idempotent,
# and apt starts no services.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
PKGS=(build-essential cmake ninja-build pkg-config file
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev libglx-dev
  qt6-translations-l10n libqt6svg6
  libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-odbc libgtest-dev libgmock-dev
  libzip-dev zipcmp zipmerge ziptool zip unzip libxlsxwriter-dev libcurl4-openssl-dev libssl-dev openssl
  mariadb-server mariadb-client libmariadb-dev tdsodbc unixodbc unixodbc-dev sqlite3 libsqlite3-dev
  sane-utils python3 python3-aiosmtpd tinyproxy curl faketime
  xvfb xauth x11-apps imagemagick poppler-utils fontconfig fonts-dejavu-core fonts-liberation2 locales)

# The halls' workstations run Italian: the tests start the programs under it_IT.UTF-8.
ensure_italian_locale() {
  locale -a 2>/dev/null | grep -qix 'it_IT\.utf-\?8' && return 0
  local sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  if grep -q '^# *it_IT.UTF-8 UTF-8' /etc/locale.gen; then
    $sudo sed -i 's/^# *\(it_IT.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'it_IT.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
}

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && { echo "install-deps: nothing missing"; ensure_italian_locale; exit 0; }

SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod +x /usr/sbin/policy-rc.d
  trap '$SUDO rm -f /usr/sbin/policy-rc.d' EXIT
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-confold "${missing[@]}"
ensure_italian_locale
