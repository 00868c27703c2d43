#!/usr/bin/env bash
# Starts or stops a private print server for the printing tests: a cupsd whose configuration, spool, logs and
# socket all live in one folder (nothing of the machine's own print set-up is read or changed), with printers
# whose device is a file, so that a test reads back the pages that reached the printer. The device is a small
# back-end of the server's own ("capture:FILE") that writes each job's data to FILE, as it reached the printer.
#   scripts/cups-test-server.sh start DIR PRINTER...   starts the server in DIR with a raw queue per name,
#                                                      each writing to DIR/out/NAME; the first is the default;
#                                                      prints the server's socket (for CUPS_SERVER)
#   scripts/cups-test-server.sh stop DIR               stops the server started in DIR
set -euo pipefail
action="${1:-}"; dir="${2:-}"
[ -n "$action" ] && [ -n "$dir" ] || { echo "usage: $0 start DIR PRINTER... | stop DIR" >&2; exit 2; }
case "$action" in
  start)
    shift 2
    mkdir -p "$dir"/{spool/tmp,cache,state,log,out,ppd,bin/backend}
    dir="$(cd "$dir" && pwd)"
    for part in filter daemon monitor notifier cgi-bin; do
      [ -e /usr/lib/cups/$part ] && ln -sfn /usr/lib/cups/$part "$dir/bin/$part"
    done
    cat >"$dir/bin/backend/capture" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'file capture "Unknown" "Job data to a file"'; exit 0; }
out="${DEVICE_URI#capture:}"
if [ -n "$6" ]; then cat "$6" >"$out.tmp"; else cat >"$out.tmp"; fi && mv "$out.tmp" "$out"
BACKEND
    # Under root the back-end runs as root (mode 0700), so it may write below folders only root can enter.
    if [ "$(id -u)" -eq 0 ]; then chmod 0700 "$dir/bin/backend/capture"; else chmod 0755 "$dir/bin/backend/capture"; fi
    chmod 0777 "$dir/out" "$dir/spool/tmp"
    user="$(id -un)"; group="$(id -gn)"
    # Under root cupsd hands jobs to an unprivileged user; the queue files then stay with root.
    [ "$(id -u)" -eq 0 ] && { user=lp; group=lp; chown -R lp:lp "$dir/spool" "$dir/out"; }
    cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
ServerBin $dir/bin
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
User $user
Group $group
SystemGroup $(id -gn)
CONF
    cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    /usr/sbin/cupsd -c "$dir/cupsd.conf" -s "$dir/cups-files.conf"
    export CUPS_SERVER="$dir/cups.sock"
    for i in $(seq 50); do lpstat -r >/dev/null 2>&1 && break; sleep 0.1; done
    first=""
    for p in "$@"; do
      lpadmin -p "$p" -E -v "capture:$dir/out/$p" 2>/dev/null
      [ -n "$first" ] || { first="$p"; lpadmin -d "$p"; }
    done
    echo "$CUPS_SERVER"
    ;;
  stop)
    [ -f "$dir/state/cupsd.pid" ] || exit 0
    pid="$(cat "$dir/state/cupsd.pid")"
    kill "$pid" 2>/dev/null || exit 0
    # Gone before the caller removes the folder it works in.
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || exit 0; sleep 0.1; done
    ;;
  *) echo "usage: $0 start DIR PRINTER... | stop DIR" >&2; exit 2 ;;
esac
