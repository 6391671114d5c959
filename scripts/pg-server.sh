# Starts and stops a throw-away PostgreSQL server for the tests.
# Sourced; pg_server_start exports TICKETRY_PG_HOST/PORT/USER/PASSWORD/DB,
# and TICKETRY_PG_LOG: the server's log, each line headed by its time, the
# server process, the database and the application name ("... [pid] db app: ")
# so a test reads the statements the server refused on its own database.
# PG_SERVER_MESSAGES, when set, is the server's lc_messages (its own words,
# those of a refused login among them, in that language).

pg_server_start() {
  local bindir
  bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  [ -x "$bindir/initdb" ] || { echo "initdb not found" >&2; return 1; }
  PG_TMP="$(mktemp -d /tmp/ticketry-pg.XXXXXX)"
  local port
  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || useradd --system --no-create-home postgres
    chown postgres "$PG_TMP"
    run=(runuser -u postgres --)
  fi
  PG_RUN=("${run[@]}")
  PG_BIN="$bindir"
  local pwfile="$PG_TMP/pw"
  echo "ticketry-test" > "$pwfile"
  [ ${#run[@]} -gt 0 ] && chown postgres "$pwfile"
  "${run[@]}" "$bindir/initdb" -D "$PG_TMP/data" -U ticketry --pwfile="$pwfile" -A md5 -E UTF8 --locale=C.UTF-8 >"$PG_TMP/initdb.log" 2>&1 \
    || { cat "$PG_TMP/initdb.log" >&2; return 1; }
  echo "log_line_prefix = '%m [%p] %d %a: '" >> "$PG_TMP/data/postgresql.conf"
  # A random port; another one when the start fails (another server on this
  # machine took it).
  local tries
  for tries in 1 2 3 4 5; do
    port=$(( 20000 + RANDOM % 20000 ))
    rm -f "$PG_TMP/server.log"
    "${run[@]}" "$bindir/pg_ctl" -D "$PG_TMP/data" -l "$PG_TMP/server.log" -w -t 60 \
      -o "-p $port -k $PG_TMP -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200${PG_SERVER_MESSAGES:+ -c lc_messages=$PG_SERVER_MESSAGES}" start >/dev/null \
      && break
    # Whatever the log says (in the server's language): another port, up to
    # five, then the last log.
    [ "$tries" -lt 5 ] || { cat "$PG_TMP/server.log" >&2; return 1; }
  done
  export TICKETRY_PG_HOST=127.0.0.1 TICKETRY_PG_PORT=$port TICKETRY_PG_USER=ticketry \
         TICKETRY_PG_PASSWORD=ticketry-test TICKETRY_PG_DB=postgres TICKETRY_PG_LOG="$PG_TMP/server.log"
  echo "PostgreSQL test server on 127.0.0.1:$port"
}

pg_server_stop() {
  [ -n "${PG_TMP:-}" ] || return 0
  "${PG_RUN[@]}" "$PG_BIN/pg_ctl" -D "$PG_TMP/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$PG_TMP"
  unset TICKETRY_PG_LOG
}
