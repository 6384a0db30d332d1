# Throwaway PostgreSQL server on loopback for the database tests.
# Source this file, then: pg_start; ...; pg_stop (pg_start sets a trap).
# Exports VELM_TEST_PG_HOST, _PORT, _USER, _DB and PGPASSFILE.

pg_bin() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [ -n "$dir" ] || { echo "PostgreSQL server binaries not found" >&2; return 1; }
    echo "$dir"
}

pg_start() {
    local bin port pass
    bin=$(pg_bin) || return 1
    PG_DIR=$(mktemp -d /tmp/velm-pg-XXXXXX)
    chmod 755 "$PG_DIR"
    port=$(( 20000 + RANDOM % 20000 ))
    pass=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
    echo "$pass" > "$PG_DIR/pwfile"
    local run=()
    if [ "$(id -u)" -eq 0 ]; then
        chown -R postgres:postgres "$PG_DIR"
        run=(runuser -u postgres --)
    fi
    "${run[@]}" "$bin/initdb" -D "$PG_DIR/data" -U velm --pwfile="$PG_DIR/pwfile" -A scram-sha-256 >"$PG_DIR/initdb.log" 2>&1 \
        || { cat "$PG_DIR/initdb.log" >&2; return 1; }
    "${run[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 30 \
        -o "-h 127.0.0.1 -p $port -k $PG_DIR -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start >/dev/null \
        || { cat "$PG_DIR/server.log" >&2; return 1; }
    PG_PID=$(head -n 1 "$PG_DIR/data/postmaster.pid")
    trap pg_stop EXIT
    # The password reaches clients through a password file, never the environment.
    local passfile="$PG_DIR/pgpass"
    echo "127.0.0.1:$port:*:velm:$pass" > "$passfile"
    chmod 600 "$passfile"
    export PGPASSFILE="$passfile"
    export VELM_TEST_PG_HOST=127.0.0.1 VELM_TEST_PG_PORT=$port VELM_TEST_PG_USER=velm VELM_TEST_PG_DB=postgres
}

pg_stop() {
    if [ -n "${PG_PID:-}" ]; then
        kill -INT "$PG_PID" 2>/dev/null || true
        for _ in $(seq 1 50); do
            kill -0 "$PG_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$PG_PID" 2>/dev/null || true
        PG_PID=""
    fi
    if [ -n "${PG_DIR:-}" ]; then
        rm -rf "$PG_DIR"
        PG_DIR=""
    fi
}
