#!/usr/bin/env bash
# PostgreSQL 15 helpers for the tests and the demo. Source this file.
#   pg_start DIR PORT        initdb on first use (SSL on), start on 127.0.0.1:PORT, socket in DIR
#   pg_stop DIR
#   pg_psql DIR PORT DB ...  psql as the superuser over the socket
#   pg_create_databases DIR PORT SUFFIX   role zub and the three databases (zub_mob, zub1, zub_gen + SUFFIX)
#   pg_load DIR PORT DB KIND WITH_DEMO    loads sql/KIND/schema (and sql/KIND/demo) into DB
PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
ZUB_DB_PASSWORD=${ZUB_DB_PASSWORD:-zub_pw}
PROJECT_ROOT=${PROJECT_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

as_postgres() {
    if [ "$(id -u)" -eq 0 ]; then (cd / && /usr/sbin/runuser -u postgres -- "$@"); else (cd / && "$@"); fi
}

pg_free_port() {
    python3 - <<'PY' 2>/dev/null || echo $((20000 + RANDOM % 20000))
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()
PY
}

pg_start() {
    local dir=$1 port=$2
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
    chmod 700 "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        as_postgres "$PGBIN/initdb" -D "$dir/data" -E UTF8 --locale=C.UTF-8 \
            --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log"
        openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=localhost" \
            -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
            -keyout "$dir/data/server.key" -out "$dir/data/server.crt" 2>/dev/null
        [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir/data/server.key" "$dir/data/server.crt"
        chmod 600 "$dir/data/server.key"
    fi
    as_postgres "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c ssl=on -c fsync=off -c max_connections=200" start >/dev/null
}

pg_stop() {
    local dir=$1
    [ -f "$dir/data/postmaster.pid" ] && as_postgres "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
}

pg_psql() {
    local dir=$1 port=$2 db=$3; shift 3
    as_postgres psql -h "$dir" -p "$port" -d "$db" -v ON_ERROR_STOP=1 -qX "$@"
}

pg_create_databases() {
    local dir=$1 port=$2 suffix=${3:-}
    pg_psql "$dir" "$port" postgres -c "DO \$\$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname='zub') THEN CREATE ROLE zub LOGIN CREATEDB PASSWORD '$ZUB_DB_PASSWORD'; END IF; END\$\$"
    local db
    for db in zub_mob zub1 zub_gen; do
        pg_psql "$dir" "$port" postgres -c "CREATE DATABASE ${db}${suffix} OWNER zub"
    done
}

pg_load() {
    local dir=$1 port=$2 db=$3 kind=$4 with_demo=${5:-0}
    local f parts=(schema)
    [ "$with_demo" = 1 ] && parts+=(demo)
    for part in "${parts[@]}"; do
        for f in "$PROJECT_ROOT/sql/$kind/$part"/*.sql; do
            [ -e "$f" ] || continue
            as_postgres psql -h "$dir" -p "$port" -U zub -d "$db" -v ON_ERROR_STOP=1 -qX -f - <"$f" >/dev/null \
                || { echo "failed loading $f" >&2; return 1; }
        done
    done
}
