#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
PKGS=(cmake g++ ninja-build pkg-config git
      libpugixml-dev zlib1g-dev libstb-dev libcurl4-openssl-dev
      libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
      libgtest-dev libgmock-dev libbenchmark-dev openjdk-17-jdk-headless clang-format
      libcli11-dev locales nlohmann-json3-dev)
# The number test reads and writes values under a locale with a decimal comma.
LOCALE=de_DE.UTF-8
have_locale() { locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && have_locale; then exit 0; fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages or the $LOCALE locale. Run as root:" >&2
  [ ${#missing[@]} -eq 0 ] || echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  echo "  localedef -i de_DE -f UTF-8 $LOCALE" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! have_locale; then
  echo "Making the $LOCALE locale"
  localedef -i de_DE -f UTF-8 "$LOCALE"
fi
