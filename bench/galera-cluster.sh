# A three-node Galera cluster on loopback, for the benchmarks (sourced).
# Set GALERA (its folder) and ROOT (the source tree) first; galera_cluster <name>
# makes and starts the nodes, each waited for until it is part of the cluster,
# with user brx/brx; P holds the nodes' client ports. galera_stop ends them.
galera_node() { # <n> [options]: starts node n and waits until it is part of the cluster
  local d=$GALERA/node$1; shift
  setsid nohup mariadbd --defaults-file="$d/my.cnf" "$@" > "$d/mysqld.out" 2>&1 < /dev/null &
  echo $! > "$d/pid"
  for _ in $(seq 900); do
    [ "$(mariadb --defaults-file="$d/my.cnf" -uroot -N -e "SHOW STATUS LIKE 'wsrep_ready'" 2>/dev/null | cut -f2)" = ON ] \
      && return 0
    kill -0 "$(cat "$d/pid")" 2>/dev/null || { tail -30 "$d/mysqld.err" >&2; return 1; }
    sleep 0.2
  done
  tail -30 "$d/mysqld.err" >&2
  return 1
}
galera_stop() {
  for d in "$GALERA"/node*; do
    [ -f "$d/pid" ] && kill "$(cat "$d/pid")" 2>/dev/null || true
  done
  for d in "$GALERA"/node*; do
    [ -f "$d/pid" ] || continue
    for _ in $(seq 100); do kill -0 "$(cat "$d/pid")" 2>/dev/null || break; sleep 0.2; done
  done
}
galera_cluster() { # <cluster name>
  dpkg -s galera-4 >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive apt-get install -y -q galera-4 rsync >/dev/null
  local RUN_AS d n
  RUN_AS=$(id -un); [ "$RUN_AS" = root ] && id mysql >/dev/null 2>&1 && RUN_AS=mysql
  free() { /usr/bin/python3 "$ROOT/scripts/free-port.py"; }
  P=(); G=(); I=(); S=()
  for n in 0 1 2; do P+=("$(free)"); G+=("$(free)"); I+=("$(free)"); S+=("$(free)"); done
  for n in 0 1 2; do
    d=$GALERA/node$n
    mkdir -p "$d"
    cat > "$d/my.cnf" <<EOC
[client-server]
socket = $d/mysqld.sock
port = ${P[$n]}
[mariadbd]
user = $RUN_AS
datadir = $d/data
pid-file = $d/mysqld.pid
log-error = $d/mysqld.err
bind-address = 127.0.0.1
skip-name-resolve
lower_case_table_names = 1
character-set-server = utf8mb4
collation-server = utf8mb4_unicode_ci
innodb_buffer_pool_size = 64M
innodb_flush_log_at_trx_commit = 2
max_connections = 500
binlog_format = ROW
default_storage_engine = InnoDB
innodb_autoinc_lock_mode = 2
wsrep_on = ON
wsrep_provider = /usr/lib/galera/libgalera_smm.so
wsrep_cluster_name = $1
wsrep_cluster_address = gcomm://127.0.0.1:${G[0]},127.0.0.1:${G[1]},127.0.0.1:${G[2]}
wsrep_node_name = node$n
wsrep_node_address = 127.0.0.1:${G[$n]}
wsrep_provider_options = "gmcast.listen_addr=tcp://127.0.0.1:${G[$n]};ist.recv_addr=127.0.0.1:${I[$n]};gcache.size=64M"
wsrep_sst_method = rsync
wsrep_sst_receive_address = 127.0.0.1:${S[$n]}
EOC
    [ "$(id -u)" = 0 ] && chown -R "$RUN_AS" "$GALERA" && chmod 755 "$GALERA"
    mariadb-install-db --defaults-file="$d/my.cnf" --skip-test-db > "$d/install-db.log" 2>&1 \
      || { cat "$d/install-db.log"; exit 1; }
  done
  galera_node 0 --wsrep-new-cluster
  mariadb --defaults-file="$GALERA/node0/my.cnf" -uroot <<'SQL'
CREATE USER brx@localhost IDENTIFIED BY 'brx'; GRANT ALL ON *.* TO brx@localhost WITH GRANT OPTION;
CREATE USER brx@'127.0.0.1' IDENTIFIED BY 'brx'; GRANT ALL ON *.* TO brx@'127.0.0.1' WITH GRANT OPTION;
SQL
  galera_node 1
  galera_node 2
}
