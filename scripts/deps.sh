#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
PKGS=(cmake g++ ninja-build pkg-config git
      libpugixml-dev zlib1g-dev libstb-dev libcurl4-openssl-dev
      libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
      libgtest-dev libgmock-dev libbenchmark-dev openjdk-17-jdk-headless clang-format
      nlohmann-json3-dev libcli11-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
