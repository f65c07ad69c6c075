#!/usr/bin/env bash
# Runs the libFuzzer targets of tests/fuzz, each for a set time, and fails on any crash.
#   tests/fuzz/run.sh [SECONDS] [TARGET...]    (default 60 s each, every target)
# Builds with clang under AddressSanitizer and UBSan in build-fuzz/ (BUILD_DIR changes it), so
# the normal builds are untouched. Each target starts from its seeds (fuzz_NAME.seeds/) with
# its dictionary (fuzz_NAME.dict); the growing corpus stays in build-fuzz/fuzz-corpus/NAME,
# and a crash leaves its input in build-fuzz/fuzz-artifacts/NAME/ (crash-*, timeout-*, oom-*),
# to be made a regular test case with its fix.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
EACH=${1:-60}
shift || true
ALL=(filterexpression quotedprintable multipart urlencoding jsontext fancourierreply codepage documentkey contentdecoder
    importline statement)
TARGETS=("${@:-${ALL[@]}}")
bash scripts/install-deps.sh

BUILD=${BUILD_DIR:-build-fuzz}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DWZUBAWB_FUZZ=ON -DWZUBAWB_WERROR=ON >/dev/null
# The build's output is shown only when it fails (a warning is an error here too).
cmake --build "$BUILD" -j"${FUZZ_JOBS:-4}" --target fuzzers >"$BUILD/build.log" 2>&1 \
    || { tail -40 "$BUILD/build.log" >&2; echo "the fuzz targets did not build (see $BUILD/build.log)" >&2; exit 1; }

# The filter expression reads a few rows from a throwaway PostgreSQL server.
if [[ " ${TARGETS[*]} " == *" filterexpression "* ]]; then
    source scripts/pg-server.sh
    PGDIR=$(mktemp -d /tmp/zubfz.XXXXXX)
    PORT=$(pg_free_port)
    trap 'pg_stop "$PGDIR"; rm -rf "$PGDIR"' EXIT
    pg_start "$PGDIR" "$PORT"
    export WZUBAWB_TEST_PGHOST=$PGDIR WZUBAWB_TEST_PGPORT=$PORT
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
failed=()
printf '%-18s %12s %8s %s\n' target executions seconds result
for t in "${TARGETS[@]}"; do
    bin="$BUILD/tests/fuzz/fuzz_$t"
    corpus="$BUILD/fuzz-corpus/$t"
    artifacts="$BUILD/fuzz-artifacts/$t/"
    log="$BUILD/fuzz-artifacts/$t.log"
    mkdir -p "$corpus" "$artifacts"
    dict=()
    [ -f "tests/fuzz/fuzz_$t.dict" ] && dict=(-dict="tests/fuzz/fuzz_$t.dict")
    rc=0
    # FUZZ_SEED and FUZZ_RUNS make a run repeatable: the same inputs in the same order.
    repeatable=()
    [ -n "${FUZZ_SEED:-}" ] && repeatable+=(-seed="$FUZZ_SEED")
    [ -n "${FUZZ_RUNS:-}" ] && repeatable+=(-runs="$FUZZ_RUNS")
    "$bin" -max_total_time="$EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${repeatable[@]}" "${dict[@]}" \
        -artifact_prefix="$artifacts" "$corpus" "tests/fuzz/fuzz_$t.seeds" >"$log" 2>&1 || rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    if [ "$rc" -eq 0 ]; then
        result=ok
    else
        result="FAILED (exit $rc; see $log)"
        failed+=("$t")
    fi
    printf '%-18s %12s %8s %s\n' "$t" "${runs:-?}" "${secs:-?}" "$result"
done
if ((${#failed[@]})); then
    echo "fuzzing found crashes in: ${failed[*]}" >&2
    for t in "${failed[@]}"; do grep -m3 -E 'ERROR|FUZZ_CHECK|runtime error|Test unit written' "$BUILD/fuzz-artifacts/$t.log" >&2 || true; done
    exit 1
fi
