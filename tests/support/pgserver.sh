#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL server for the tests.
#   pgserver.sh start <dir>   initdb in <dir>/data, start on a free port,
#                              write "host port user" to <dir>/server.info
#   pgserver.sh stop <dir>    stop it and remove <dir>
# The server refuses to run as root, so as root it runs as "postgres".
set -eu
cmd=$1; dir=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  if [ -f "$dir/server.info" ]; then "$0" stop "$dir" || true; fi
  mkdir -p "$dir"
  data=$(mktemp -d /tmp/zantor-pg.XXXXXX)
  [ "$(id -u)" = 0 ] && chown postgres "$data"
  as_owner "$bindir/initdb" -D "$data/db" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
  # Members of the role password_login must give their password over TCP,
  # so tests can log in with a wrong one; everybody else is trusted.
  as_owner sed -i '1i host all +password_login 127.0.0.1/32 scram-sha-256' "$data/db/pg_hba.conf"
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    port=$(( 20000 + RANDOM % 20000 ))
    if as_owner "$bindir/pg_ctl" -D "$data/db" -l "$data/server.log" -w -t 60 \
         -o "-p $port -k $data -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off" start >/dev/null; then
      echo "$data" > "$dir/server.dir"
      echo "127.0.0.1 $port postgres" > "$dir/server.info"
      echo "PostgreSQL on port $port"
      exit 0
    fi
  done
  cat "$data/server.log" >&2 || true
  exit 1
  ;;
stop)
  if [ -f "$dir/server.dir" ]; then
    data=$(cat "$dir/server.dir")
    as_owner "$bindir/pg_ctl" -D "$data/db" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$data"
  fi
  rm -f "$dir/server.info" "$dir/server.dir"
  ;;
*) echo "usage: $0 start|stop <dir>" >&2; exit 2 ;;
esac
