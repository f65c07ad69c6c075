#!/usr/bin/env bash
# Builds wZubAwb and starts it against the bundled demo databases and demo courier services.
#   ./run.sh     build, start the demo PostgreSQL server and courier sandbox, start the program
# Stop it with Ctrl+C or by closing the main window: it stops everything it started and ends
# with status 0. Ports: DEMO_PG_PORT (default 55432), DEMO_SANDBOX_PORT (default 8443).
# Everything of the demo lives in .demo/ (database, settings, certificates, the program's
# per-user files); delete .demo/ to start from scratch.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
DEMO=$ROOT/.demo
PORT=${DEMO_PG_PORT:-55432}
SANDBOX_PORT=${DEMO_SANDBOX_PORT:-8443}
COMPANY="Demo Distributie SRL"; USER_NAME=operator; PASSWORD=demo123

fail() { echo "run.sh: $*" >&2; exit 1; }
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Others may pass through .demo/ (the database server's user reaches its data in it) but not
# list it; what is private in it has modes of its own.
mkdir -p "$DEMO"
chmod 711 "$DEMO"

# One demo per checkout: a second one would take over the first one's database.
exec 9>"$DEMO/run.lock"
flock -n 9 || fail "a demo of this checkout is already running. Stop it first (Ctrl+C in its terminal, or close its main window)."

SANDBOX_PID= XVFB_PID= PROGRAM_PID= PGDIR= STOP=0
stop_started() {
    local pid
    for pid in $SANDBOX_PID $XVFB_PID; do
        kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    [ -n "$PGDIR" ] && pg_stop "$PGDIR"
    return 0
}
trap stop_started EXIT
# Stopped while it sets up: end at once (the EXIT trap stops what was started).
trap 'exit 130' INT TERM HUP

# (fd 9, the lock, is closed for everything started from here on)
bash scripts/install-deps.sh 9>&-
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null 9>&-
# Only what the demo runs: the program and the courier sandbox (./test.sh builds the rest).
# A build that ./test.sh configured treats warnings as errors; a compiler that warns where
# ours did not must not keep the demo from starting, so the demo then builds without that.
DEMO_TARGETS=(--target wZubAwb courier-sandbox)
if ! cmake --build build -j"$(nproc)" "${DEMO_TARGETS[@]}" 9>&-; then
    grep -q '^WZUBAWB_WERROR:BOOL=ON$' build/CMakeCache.txt || fail "the build failed (see the messages above)"
    echo "run.sh: building the demo again without treating compiler warnings as errors" >&2
    cmake -S . -B build -DWZUBAWB_WERROR=OFF >/dev/null 9>&-
    cmake --build build -j"$(nproc)" "${DEMO_TARGETS[@]}" 9>&- || fail "the build failed (see the messages above)"
fi
source scripts/pg-server.sh

# The database's data. When the server's user (postgres, for root) cannot reach the checkout
# (for example under /root), the data goes to a folder in postgres's own home, where no other
# user can create or enter anything, and .demo/pg points there. Never a fixed name in a shared
# temporary folder: another user could create it first.
PGDIR=$DEMO/pg
if [ "$(id -u)" -eq 0 ] && ! /usr/sbin/runuser -u postgres -- test -x "$DEMO"; then
    outside=$(getent passwd postgres | cut -d: -f6)/wzubawb-demo-$(printf '%s' "$ROOT" | sha256sum | cut -c1-16)
    if [ "$(readlink "$DEMO/pg" 2>/dev/null)" != "$outside" ]; then
        # .demo/ was deleted (or held its data itself): start from scratch
        rm -rf --one-file-system "$DEMO/pg" "$outside"
        install -d -m 700 -o postgres -g postgres "$outside"
        ln -s "$outside" "$DEMO/pg"
    fi
    PGDIR=$outside
fi
pg_stop "$PGDIR" 2>/dev/null || true   # left by a demo that did not end cleanly

listening "$PORT" && fail "port $PORT of the demo database server is taken by another program. Free it, or choose another port: DEMO_PG_PORT=55433 ./run.sh"
listening "$SANDBOX_PORT" && fail "port $SANDBOX_PORT of the demo courier services is taken by another program. Free it, or choose another port: DEMO_SANDBOX_PORT=8444 ./run.sh"

# A private certificate authority for the database server, the demo courier services and the
# sound host; the program verifies them all against it.
TLS=$DEMO/tls
pg_make_ca "$TLS"
chmod 700 "$TLS"
pg_issue_cert "$TLS" "$TLS/server.crt" "$TLS/server.key"

if ! pg_start "$PGDIR" "$PORT" "$TLS" 9>&-; then
    listening "$PORT" && fail "port $PORT of the demo database server was taken by another program while the demo started. Free it, or choose another port: DEMO_PG_PORT=55433 ./run.sh"
    fail "the demo database server did not start (see $PGDIR/server.log)"
fi
if [ ! -f "$DEMO/databases-ready" ]; then
    echo "Creating the demo databases..."
    # what an interrupted first start may have left
    for db in zub_mob zub1 zub_gen; do
        pg_psql "$PGDIR" "$PORT" postgres -c "SET client_min_messages = warning" -c "DROP DATABASE IF EXISTS $db"
    done
    pg_create_databases "$PGDIR" "$PORT" ""
    pg_load "$PGDIR" "$PORT" zub_mob mob 1
    pg_load "$PGDIR" "$PORT" zub1 company 1
    pg_load "$PGDIR" "$PORT" zub_gen gen 1
    pg_psql "$PGDIR" "$PORT" zub_mob -c \
        "INSERT INTO m_firma (nume_firma, ip, port, db_name, activ) VALUES ('$COMPANY', '127.0.0.1', $PORT, 'zub1', true)"
    : >"$DEMO/databases-ready"
fi
# The port may have changed since the databases were made.
pg_psql "$PGDIR" "$PORT" zub_mob -c "UPDATE m_firma SET port = $PORT WHERE nume_firma = '$COMPANY'"
# The demo courier accounts point at the sandbox's port, whichever was chosen.
pg_psql "$PGDIR" "$PORT" zub1 -c \
    "UPDATE firma_servicii_web SET adresa_ip = regexp_replace(adresa_ip, '^127\.0\.0\.1:[0-9]+', '127.0.0.1:$SANDBOX_PORT') WHERE adresa_ip LIKE '127.0.0.1:%'" >/dev/null
# The demo's documents keep their age whatever day the demo starts.
pg_psql "$PGDIR" "$PORT" zub1 -f - <scripts/demo-dates.sql >/dev/null

# The deployment settings hold the database password: readable by their owner only.
(umask 077 && cat >"$DEMO/wzubawb.ini.new" <<INI
[conZubMob]
server=127.0.0.1
port=$PORT
database=zub_mob
user=zub
password=$ZUB_DB_PASSWORD
[conZubGen]
server=127.0.0.1
port=$PORT
database=zub_gen
user=zub
password=$ZUB_DB_PASSWORD
[conZub]
server=127.0.0.1
port=$PORT
database=zub1
user=zub
password=$ZUB_DB_PASSWORD
[services]
soundHost=127.0.0.1:$SANDBOX_PORT
fanCourierBase=https://127.0.0.1:$SANDBOX_PORT/fancourier
caBundle=$TLS/ca.crt
dbCaBundle=$TLS/ca.crt
[files]
codePage=WINDOWS-1250
INI
)
mv -f "$DEMO/wzubawb.ini.new" "$DEMO/wzubawb.ini"
export WZUBAWB_SETTINGS=$DEMO/wzubawb.ini

# The program's per-user files (login memory, sounds, labels, import files) and whatever the
# libraries keep per user stay in .demo/ too.
(umask 077 && mkdir -p "$DEMO/home" "$DEMO/cache" "$DEMO/config")
export XDG_DATA_HOME=$DEMO/home XDG_CACHE_HOME=$DEMO/cache XDG_CONFIG_HOME=$DEMO/config
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    (umask 077 && mkdir -p "$DEMO/runtime")
    export XDG_RUNTIME_DIR=$DEMO/runtime
fi

# The helpers run in sessions of their own: Ctrl+C reaches the program, which ends first; this
# script then stops them (an X server stopped under the program would break its connection).
setsid build/tools/courier-sandbox/courier-sandbox --https-port "$SANDBOX_PORT" --cert "$TLS/server.crt" \
    --key "$TLS/server.key" --state "$DEMO/sandbox-state.json" --known sql/company/demo/awbs-known.json \
    >"$DEMO/sandbox.log" 2>&1 9>&- &
SANDBOX_PID=$!
for _ in $(seq 100); do
    kill -0 "$SANDBOX_PID" 2>/dev/null || break
    listening "$SANDBOX_PORT" && break
    sleep 0.1
done
kill -0 "$SANDBOX_PID" 2>/dev/null && listening "$SANDBOX_PORT" \
    || fail "the demo courier services are not listening on port $SANDBOX_PORT ($(tail -3 "$DEMO/sandbox.log" | tr '\n' ' '))"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the program on a virtual X display (Xvfb)."
    for n in $(seq 90 189); do [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break; done
    export XAUTHORITY=$DEMO/xauthority
    rm -f "$XAUTHORITY"
    (umask 077 && : >"$XAUTHORITY" && xauth -q -f "$XAUTHORITY" add ":$n" . "$(mcookie)")
    setsid Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -auth "$XAUTHORITY" >"$DEMO/xvfb.log" 2>&1 9>&- &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -S "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fail "the virtual X display :$n did not start ($(tail -3 "$DEMO/xvfb.log" | tr '\n' ' '))"
        sleep 0.1
    done
    export DISPLAY=:$n
fi

cat <<MSG

wZubAwb demo
  database server  127.0.0.1:$PORT (data in $PGDIR; DEMO_PG_PORT changes the port)
  courier services https://127.0.0.1:$SANDBOX_PORT (FanCourier, DPD, SameDay, NemoExpres; DEMO_SANDBOX_PORT)
  Log in with  Company: $COMPANY   UserName: $USER_NAME   password: $PASSWORD
  Stop with Ctrl+C here, or close the main window.

MSG
# From here a stop request is passed to the program, which quits as when its window is closed.
trap 'STOP=1; kill -TERM "$PROGRAM_PID" 2>/dev/null || true' INT TERM HUP
# Dates and numbers as a Romanian office shows them, unless the user chose a locale.
PROGRAM_LANG=${LANG:-C}
case "$PROGRAM_LANG" in C | C.* | POSIX) PROGRAM_LANG=ro_RO.UTF-8 ;; esac
LANG=$PROGRAM_LANG ./build/wZubAwb 9>&- &
PROGRAM_PID=$!
[ "$STOP" = 1 ] && kill -TERM "$PROGRAM_PID"
while :; do
    wait "$PROGRAM_PID" && status=0 || status=$?
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
done
wait "$PROGRAM_PID" && status=0 || status=$?
# A program that a stop request ended before it could quit by itself was stopped as asked.
if [ "$STOP" = 1 ] && { [ "$status" -eq 129 ] || [ "$status" -eq 130 ] || [ "$status" -eq 143 ]; }; then status=0; fi
exit "$status"
