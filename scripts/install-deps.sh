#!/usr/bin/env bash
# Installs the Debian packages Kinlark needs to build, test and run; does nothing when all are present.
# `install-deps.sh fuzz` adds the compiler and runtime of the fuzz targets.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-svg-dev qt6-translations-l10n qt6-image-formats-plugins
    qcoro-qt6-dev libsqlite3-dev libsqlitecpp-dev libhpdf-dev
    libpoppler-cpp-dev qpdf libbenchmark-dev
    xdg-utils
)
if [ "${1:-}" = "fuzz" ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
