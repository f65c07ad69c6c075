#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo need (idempotent).
set -euo pipefail
PACKAGES=(cmake g++ pkg-config qt6-base-dev libcurl4-openssl-dev libpq-dev libcpp-httplib-dev libssl-dev
          libbenchmark-dev xvfb xauth postgresql openssl ca-certificates clang)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
