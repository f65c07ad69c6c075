#!/usr/bin/env bash
# Builds and runs the benchmarks against a throwaway PostgreSQL server.
#   bench/run.sh [benchmark options]     e.g. --benchmark_repetitions=3
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target bench_dataset

source scripts/pg-server.sh
PGDIR=$(mktemp -d /tmp/zubbench.XXXXXX)
PORT=$(pg_free_port)
cleanup() { pg_stop "$PGDIR"; rm -rf "$PGDIR"; }
trap cleanup EXIT
pg_start "$PGDIR" "$PORT"
pg_psql "$PGDIR" "$PORT" postgres -c "CREATE ROLE zub LOGIN CREATEDB PASSWORD '$ZUB_DB_PASSWORD'"

export WZUBAWB_TEST_PGHOST=$PGDIR WZUBAWB_TEST_PGPORT=$PORT WZUBAWB_TEST_PGPASSWORD=$ZUB_DB_PASSWORD
"$BUILD/bench/bench_dataset" "$@"
