#!/usr/bin/env bash
# PostgreSQL 15 helpers for the tests and the demo. Source this file.
#   pg_start DIR PORT [CADIR]  initdb on first use, SSL on with a certificate from a private CA
#                            (CADIR, default DIR/ca), start on 127.0.0.1:PORT, socket in DIR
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

# A loopback TCP port that nothing listens on now (read from /proc: no tool beyond bash needed).
pg_free_port() {
    local port hex
    for _ in $(seq 100); do
        port=$((20000 + RANDOM % 30000)); hex=$(printf ':%04X ' "$port")
        grep -qi -- "$hex" /proc/net/tcp /proc/net/tcp6 2>/dev/null || { echo "$port"; return 0; }
    done
    return 1
}

# A private certificate authority in DIR (ca.crt, ca.key), made unless one is there.
pg_make_ca() {
    local dir=$1
    [ -f "$dir/ca.crt" ] && [ -f "$dir/ca.key" ] && return 0
    (umask 077 && mkdir -p "$dir")
    (umask 077 && openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=wZubAwb private CA" \
        -keyout "$dir/ca.key" -out "$dir/ca.crt" 2>/dev/null)
}

# pg_issue_cert CADIR CRT KEY: a server certificate for 127.0.0.1 and localhost issued by the CA
# in CADIR, unless CRT already is one.
pg_issue_cert() {
    local ca=$1 crt=$2 key=$3
    [ -f "$crt" ] && [ -f "$key" ] && openssl verify -CAfile "$ca/ca.crt" "$crt" >/dev/null 2>&1 && return 0
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$ca/server.ext"
    (umask 077 && openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout "$key" -out "$ca/server.csr" 2>/dev/null)
    openssl x509 -req -in "$ca/server.csr" -CA "$ca/ca.crt" -CAkey "$ca/ca.key" -CAcreateserial -days 3650 \
        -extfile "$ca/server.ext" -out "$crt" 2>/dev/null
    rm -f "$ca/server.csr" "$ca/server.ext"
}

# pg_start DIR PORT [CADIR]: the server's certificate comes from the CA in CADIR (default DIR/ca).
pg_start() {
    local dir=$1 port=$2 ca=${3:-$1/ca}
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
    chmod 700 "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        as_postgres "$PGBIN/initdb" -D "$dir/data" -E UTF8 --locale=C.UTF-8 \
            --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log"
    fi
    pg_make_ca "$ca"
    pg_issue_cert "$ca" "$dir/data/server.crt" "$dir/data/server.key"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir/data/server.key" "$dir/data/server.crt"
    chmod 600 "$dir/data/server.key"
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
