#!/usr/bin/env bash
# Starts or stops a private print server for the printing tests: a cupsd whose configuration, spool, logs and
# socket all live in one folder (nothing of the machine's own print set-up is read or changed), with printers
# whose device is a file, so that a test reads back the pages that reached the printer. The device is a small
# back-end of the server's own ("capture:FILE") that writes each job's data to FILE, as it reached the printer.
#   scripts/cups-test-server.sh start DIR PRINTER...   starts the server in DIR with a queue per printer,
#                                                      each writing to DIR/out/NAME; the first is the default;
#                                                      prints the server's socket (for CUPS_SERVER)
#   scripts/cups-test-server.sh stop DIR               stops the server started in DIR
# A printer is NAME (a raw queue: the job as the program sent it) or NAME=PPD (a queue with that printer
# driver, whose filters turn the job into what the driver's printer takes, as a desktop queue does).
# A client of the server sees nothing of the machine's own print set-up when its environment has
#   CUPS_SERVER=DIR/cups.sock CUPS_SERVERROOT=DIR/client HOME=DIR/home
#   DBUS_SYSTEM_BUS_ADDRESS=unix:path=DIR/no-system-bus and neither LPDEST nor PRINTER:
# the server's socket, a client configuration naming it (in place of /etc/cups/client.conf and lpoptions),
# a home without the user's ~/.cups (its client.conf and lpoptions, where a default printer is kept) and no
# system message bus (through whose service discovery the client finds the printers that the machine's
# print server and the network announce).
set -euo pipefail
action="${1:-}"; dir="${2:-}"
[ -n "$action" ] && [ -n "$dir" ] || { echo "usage: $0 start DIR PRINTER... | stop DIR" >&2; exit 2; }
case "$action" in
  start)
    shift 2
    mkdir -p "$dir"/{spool/tmp,cache,state,log,out,ppd,bin/backend,client,home}
    dir="$(cd "$dir" && pwd)"
    # The commands below ask this server only, as its clients do.
    export CUPS_SERVER="$dir/cups.sock" CUPS_SERVERROOT="$dir/client" HOME="$dir/home"
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/no-system-bus"
    unset LPDEST PRINTER
    echo "ServerName $CUPS_SERVER" >"$dir/client/client.conf"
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
    # Under root cupsd hands jobs to an unprivileged user; the queue files then stay with root. That user's
    # filters read the job from the spool and run from the server's folder, so the folders down to DIR let
    # it pass: a temporary folder (made by mktemp, only its owner may enter) is opened for passing.
    if [ "$(id -u)" -eq 0 ]; then
      user=lp; group=lp; chown -R lp:lp "$dir/spool" "$dir/out"
      tmp="$(cd "${TMPDIR:-/tmp}" && pwd)"
      up="$dir"
      while [ "$up" != / ]; do
        if ! su -s /bin/sh lp -c "test -x '$up'" 2>/dev/null; then
          case "$up" in
            "$tmp"/*) chmod o+x "$up" ;;
            *) echo "$0: the print server's user lp cannot pass $up" >&2; exit 1 ;;
          esac
        fi
        up="$(dirname "$up")"
      done
    fi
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
    for i in $(seq 50); do lpstat -r >/dev/null 2>&1 && break; sleep 0.1; done
    first=""
    for p in "$@"; do
      name="${p%%=*}"; driver=()
      [ "$name" = "$p" ] || driver=(-P "${p#*=}")
      lpadmin -p "$name" -E -v "capture:$dir/out/$name" "${driver[@]}" 2>/dev/null
      [ -n "$first" ] || { first="$name"; lpadmin -d "$name"; }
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
