#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo need (idempotent).
# The list is complete for a bare Debian 12 (minbase): packages are installed without their
# recommendations, so everything used is named here, the build tool and compiler driver included.
set -euo pipefail
PACKAGES=(
    cmake make gcc g++ pkg-config                 # build (cmake only recommends make and gcc)
    qt6-base-dev libcurl4-openssl-dev libpq-dev libcpp-httplib-dev libssl-dev libbenchmark-dev
    zlib1g-dev                                    # the HTTP layer's own decoding of compressed replies
    postgresql openssl ca-certificates            # test and demo database servers, certificates
    locales                                       # locale sources: the code-page test builds ro_RO.UTF-8
    xvfb xauth                                    # the demo without a display
    clang                                         # the fuzz targets (libFuzzer, sanitizer runtimes)
)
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
