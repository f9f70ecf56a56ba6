#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, and only those
# that are missing. Quiet when everything is present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config clang-format clang libclang-rt-14-dev
    libluajit-5.1-dev lua-lpeg-dev lua-cjson-dev lua-socket-dev
    libprotobuf-dev protobuf-compiler
    libsqlite3-dev zlib1g-dev libminizip-dev libssl-dev openssl
    libcurl4-openssl-dev libboost-dev nlohmann-json3-dev libtinyxml2-dev
    libpng-dev libfreetype-dev fonts-dejavu-core
    libharfbuzz-dev libunibreak-dev fonts-wqy-microhei
    libgtest-dev libgmock-dev libbenchmark-dev
    libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libsdl2-dev xvfb xauth xdotool
    python3 curl
    python3-websockets python3-protobuf tinyproxy-bin sqlite3 openjdk-17-jdk-headless
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q >/dev/null
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
