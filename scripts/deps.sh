#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
          libicu-dev libsqlite3-dev sqlite3 libpq-dev libsodium-dev libxlsxwriter-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev postgresql postgresql-contrib clang-format locales
          qt6-translations-l10n)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Desktops with a decimal comma (de_DE) and the locales the tests switch to
# themselves: grouping by a narrow no-break space (fr_FR), a no-break space
# (ru_RU), an apostrophe (de_CH), a dotless i (tr_TR).
Locales=(de_DE fr_FR ru_RU de_CH tr_TR)
missingLocales=()
for l in "${Locales[@]}"; do
  locale -a 2>/dev/null | grep -qi "^$l\.utf-\?8\$" || missingLocales+=("$l")
done
if [ ${#missingLocales[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  for l in "${missingLocales[@]}"; do
    $SUDO sed -i "s/^# *$l.UTF-8 UTF-8/$l.UTF-8 UTF-8/" /etc/locale.gen
    grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen || echo "$l.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
fi
