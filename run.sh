#!/usr/bin/env bash
# Builds wZubAwb and starts it against the bundled demo databases and demo courier services.
#   ./run.sh            build, start the demo PostgreSQL server and courier sandbox, start the program
# Demo data lives in .demo/ (or /var/tmp/wzubawb-demo when postgres cannot reach the checkout).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

source scripts/pg-server.sh
DEMO=$ROOT/.demo
mkdir -p "$DEMO"
PGDIR=$DEMO/pg
if [ "$(id -u)" -eq 0 ] && ! /usr/sbin/runuser -u postgres -- test -x "$DEMO"; then
    # postgres cannot traverse the checkout (for example under /root): keep the data elsewhere.
    PGDIR=/var/tmp/wzubawb-demo/pg
fi
PORT=${DEMO_PG_PORT:-55432}
SANDBOX_PORT=${DEMO_SANDBOX_PORT:-8443}
COMPANY="Demo Distributie SRL"; USER_NAME=operator; PASSWORD=demo123

first_start=0
[ -f "$PGDIR/data/PG_VERSION" ] || first_start=1
pg_stop "$PGDIR" 2>/dev/null || true
pg_start "$PGDIR" "$PORT"
if [ "$first_start" = 1 ]; then
    echo "Creating the demo databases..."
    pg_create_databases "$PGDIR" "$PORT" ""
    pg_load "$PGDIR" "$PORT" zub_mob mob 1
    pg_load "$PGDIR" "$PORT" zub1 company 1
    pg_load "$PGDIR" "$PORT" zub_gen gen 1
    pg_psql "$PGDIR" "$PORT" zub_mob -c \
        "INSERT INTO m_firma (nume_firma, ip, port, db_name, activ) VALUES ('$COMPANY', '127.0.0.1', $PORT, 'zub1', true)"
fi
# The demo's documents keep their age whatever day the demo starts.
pg_psql "$PGDIR" "$PORT" zub1 -f - <scripts/demo-dates.sql >/dev/null

# A private certificate authority for the demo courier services and the sound host.
TLS=$DEMO/tls
if [ ! -f "$TLS/server.crt" ]; then
    mkdir -p "$TLS"
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=wZubAwb Demo CA" \
        -keyout "$TLS/ca.key" -out "$TLS/ca.crt" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout "$TLS/server.key" -out "$TLS/server.csr" 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' >"$TLS/server.ext"
    openssl x509 -req -in "$TLS/server.csr" -CA "$TLS/ca.crt" -CAkey "$TLS/ca.key" -CAcreateserial -days 3650 \
        -extfile "$TLS/server.ext" -out "$TLS/server.crt" 2>/dev/null
fi

cat >"$DEMO/wzubawb.ini" <<INI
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
[files]
codePage=WINDOWS-1250
INI
export WZUBAWB_SETTINGS=$DEMO/wzubawb.ini

SANDBOX_PID=
SANDBOX=build/tools/courier-sandbox/courier-sandbox
if [ -x "$SANDBOX" ]; then
    "$SANDBOX" --https-port "$SANDBOX_PORT" --cert "$TLS/server.crt" --key "$TLS/server.key" \
        --state "$DEMO/sandbox-state.json" --known sql/company/demo/awbs-known.json >"$DEMO/sandbox.log" 2>&1 &
    SANDBOX_PID=$!
fi
cleanup() {
    [ -n "$SANDBOX_PID" ] && kill "$SANDBOX_PID" 2>/dev/null || true
    pg_stop "$PGDIR"
}
trap cleanup EXIT

cat <<MSG

wZubAwb demo
  database server  127.0.0.1:$PORT (data in $PGDIR)
  courier services https://127.0.0.1:$SANDBOX_PORT (FanCourier, DPD, SameDay, NemoExpres)
  Log in with  Company: $COMPANY   UserName: $USER_NAME   password: $PASSWORD

MSG
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the program on a virtual X display (xvfb-run)."
    xvfb-run -a -s "-screen 0 1280x800x24" ./build/wZubAwb
else
    ./build/wZubAwb
fi
