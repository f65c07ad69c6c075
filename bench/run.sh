#!/usr/bin/env bash
# Builds and runs the benchmarks against a throwaway PostgreSQL server.
#   bench/run.sh [benchmark options]     e.g. --benchmark_repetitions=3
# Offscreen unless QT_QPA_PLATFORM says otherwise (QT_QPA_PLATFORM=xcb on an X display: the
# start-up benchmark then measures real windows).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
BENCHES=(bench_dataset bench_undoc bench_startup)
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target "${BENCHES[@]}"

source scripts/pg-server.sh
PGDIR=$(mktemp -d /tmp/zubbench.XXXXXX)
PORT=$(pg_free_port)
cleanup() { pg_stop "$PGDIR"; rm -rf "$PGDIR"; }
trap cleanup EXIT
pg_start "$PGDIR" "$PORT"
pg_psql "$PGDIR" "$PORT" postgres -c "CREATE ROLE zub LOGIN CREATEDB PASSWORD '$ZUB_DB_PASSWORD'"
# The single-document list reads the company schema.
pg_psql "$PGDIR" "$PORT" postgres -c "CREATE DATABASE bench_company OWNER zub"
pg_load "$PGDIR" "$PORT" bench_company company

export WZUBAWB_TEST_PGHOST=$PGDIR WZUBAWB_TEST_PGPORT=$PORT WZUBAWB_TEST_PGPASSWORD=$ZUB_DB_PASSWORD
export WZUBAWB_BENCH_COMPANY_DB=bench_company QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for bench in "${BENCHES[@]}"; do
    echo "== $bench"
    "$BUILD/bench/$bench" "$@"
done
