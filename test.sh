#!/usr/bin/env bash
# Builds wZubAwb and runs every test against a throwaway PostgreSQL server.
#   ./test.sh                   normal build in build/
#   WZUBAWB_SANITIZE=1 ./test.sh  AddressSanitizer + UBSan build in build-asan/
# Compiler warnings are errors here (WZUBAWB_WERROR=0 ./test.sh lets a newer compiler's new
# warnings pass while they are being fixed).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
bash scripts/install-deps.sh

if [ "${WZUBAWB_SANITIZE:-0}" = 1 ]; then
    BUILD=${BUILD_DIR:-build-asan}; FLAGS=(-DCMAKE_BUILD_TYPE=Debug -DWZUBAWB_SANITIZE=ON)
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
else
    BUILD=${BUILD_DIR:-build}; FLAGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
if [ "${WZUBAWB_WERROR:-1}" = 0 ]; then FLAGS+=(-DWZUBAWB_WERROR=OFF); else FLAGS+=(-DWZUBAWB_WERROR=ON); fi
cmake -S . -B "$BUILD" "${FLAGS[@]}" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

source scripts/pg-server.sh
PGDIR=$(mktemp -d /tmp/zubpg.XXXXXX)
PORT=$(pg_free_port)
cleanup() { pg_stop "$PGDIR"; rm -rf "$PGDIR"; }
trap cleanup EXIT
pg_start "$PGDIR" "$PORT"
# Templates with the schema only; each test copies them into databases of its own.
pg_create_databases "$PGDIR" "$PORT" _tpl
pg_load "$PGDIR" "$PORT" zub_mob_tpl mob
pg_load "$PGDIR" "$PORT" zub1_tpl company
pg_load "$PGDIR" "$PORT" zub_gen_tpl gen

export WZUBAWB_TEST_PGHOST=$PGDIR WZUBAWB_TEST_PGPORT=$PORT WZUBAWB_TEST_PGPASSWORD=$ZUB_DB_PASSWORD
export WZUBAWB_TEST_PGCA=$PGDIR/ca/ca.crt
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"
