#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Idempotent: only missing packages
# are installed, and the package lists are refreshed once, only when something is missing.
set -euo pipefail

packages=(
    build-essential clang clang-format-14 cmake ninja-build pkg-config ccache lld
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
    libqt6charts6-dev libqt6svg6-dev libqt6opengl6-dev qt6-pdf-dev
    libgl-dev libxkbcommon-dev
    nlohmann-json3-dev libsimdjson-dev libsqlite3-dev libsodium-dev libpq-dev postgresql
    postgresql-server-dev-15 libkrb5-dev
    libxlsxwriter-dev libqrencode-dev libzip-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libxcb1-dev xvfb xauth fonts-inter fonts-material-design-icons-iconfont fonts-noto-color-emoji
    desktop-file-utils poppler-utils zbar-tools libreoffice-calc-nogui
    fonts-noto-core
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
else
    echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
